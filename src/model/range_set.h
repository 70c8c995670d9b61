// The ranges as loaded from the range file: each a run of row masks, 32 bytes
// a row, and what is derived from them once at load.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/units.h"

namespace mg {

constexpr int kMaxRanges = 16;
constexpr int kMaxMaskRows = 2047;
constexpr int kMaskBytes = 32;

#pragma pack(push, 1)
struct RangeRows {
  uint8_t first;
  uint8_t last;
};
#pragma pack(pop)
static_assert(sizeof(RangeRows) == 2);

struct RangeSet {
  int16_t count = 0;
  RangeRows rows[kMaxRanges] = {};
  int16_t row_counts[kMaxRanges] = {};
  std::vector<uint8_t> bits;  // 32 bytes per mask row, in file order

  // So that range tests inside full-map scans cost one lookup.
  int16_t first_mask[kMaxRanges] = {};         // mask number of each range's first row
  std::array<int8_t, kMapCells> cell_range{};  // the lowest range holding each cell, or -1
};

}  // namespace mg
