// The range file <world>.rng: up to 16 regions of the map, each a run of row
// masks, each with a home base.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_store.h"
#include "base/status.h"
#include "model/range_set.h"

namespace mg {

// The count and the rows of every range, then the masks: the most a range
// file can hold.
constexpr size_t kRangeHeaderBytes = sizeof(int16_t) + sizeof(RangeRows) * kMaxRanges;
constexpr size_t kRangeFileLimit =
    kRangeHeaderBytes + static_cast<size_t>(kMaxMaskRows) * kMaskBytes;

// Reads the named file into the set and indexes every cell's first range.
// The counts must lie within the format's limits and the file must hold
// every mask it announces.
Status read_range_file(FileStore& files, const std::string& file_name, RangeSet& ranges);

// The head of the message of a run whose range file cannot be opened or
// breaks the format's limits: "Bad Range File Specified --> ...".
inline constexpr char kBadRangeFile[] = "Bad Range File Specified";

// Fails with kBadRangeFile when the file cannot be opened or breaks the
// format's limits.
Status load_ranges(FileStore& files, const std::string& world_name, RangeSet& ranges);

// Whether cell (x, y) lies in range r (0 to count - 1).
bool cell_in_range(int16_t r, int16_t x, int16_t y, const RangeSet& ranges);

// The lowest range that holds cell (x, y), or -1.
inline int16_t range_of_cell(int16_t x, int16_t y, const RangeSet& ranges) {
  return ranges.cell_range[cell_number(x, y)];
}

}  // namespace mg
