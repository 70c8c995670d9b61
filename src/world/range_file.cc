/*
 * Loads a world's ranges into a RangeSet and tests cells against them. load_ranges has
 * read_range_file do the reading and turns its failures into messages that end the run. The reader
 * checks the row limits, derives where each range's masks start in the shared bits array, loads
 * the masks and indexes the cells last. cell_in_range relies on those derived starts, so it needs
 * a successful read first.
 */
#include "world/range_file.h"

#include <new>

#include "base/byte_reader.h"
#include "world/cell_ranges.h"
#include "world/world_files.h"

namespace mg {

namespace {

std::string range_limit_problem(const std::string& file_name, const RangeSet& ranges) {
  const int count = ranges.count;
  if (count < 0 || count > kMaxRanges) {
    return file_name + ": range count " + std::to_string(count) + " is outside 0 to " +
           std::to_string(kMaxRanges);
  }
  for (int r = 0; r < count; ++r) {
    const RangeRows& rows = ranges.rows[r];
    if (rows.last < rows.first) {
      return file_name + ": range " + std::to_string(r) + " ends at row " +
             std::to_string(rows.last) + ", before its first row " + std::to_string(rows.first);
    }
  }
  return {};
}

// Fills row_counts and first_mask; returns the mask row total.
int count_mask_rows(RangeSet& ranges) {
  // The masks of all ranges lie end to end, so each range starts at the running total: rows 10 to
  // 12 and then row 40 give starts 0 and 3, and a total of 4.
  int total = 0;
  for (int r = 0; r < ranges.count; ++r) {
    const RangeRows& rows = ranges.rows[r];
    ranges.first_mask[r] = static_cast<int16_t>(total);
    ranges.row_counts[r] = static_cast<int16_t>(rows.last - rows.first + 1);
    total += ranges.row_counts[r];
  }
  return total;
}

bool mask_bit(int16_t r, int x, int y, const RangeSet& ranges) {
  const RangeRows& rows = ranges.rows[r];
  if (y < rows.first || y > rows.last) return false;
  // With a start of 3 and first row 10, cell (10, 12) is in mask row 5, byte 1 of that row, bit
  // 0x80 >> 2 = 0x20.
  const int row = ranges.first_mask[r] + (y - rows.first);
  return (ranges.bits[row * kMaskBytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

}  // namespace

Status read_range_file(FileStore& files, const std::string& file_name, RangeSet& ranges) {
  MG_ASSIGN_OR_RETURN(const FileContent& file, files.read(file_name, kRangeFileLimit));
  ByteReader reader(file.bytes);

  if (reader.read(&ranges.count, sizeof ranges.count) +
          reader.read(ranges.rows, sizeof ranges.rows) !=
      kRangeHeaderBytes) {
    return Failure::bad(file_name + ": the file is too short to hold its header");
  }
  if (std::string problem = range_limit_problem(file_name, ranges); !problem.empty()) {
    ranges.count = 0;
    return Failure::bad(problem);
  }
  const int rows = count_mask_rows(ranges);
  // Checked before the masks are allocated, so the file's row numbers cannot ask for more than the
  // limit.
  if (rows > kMaxMaskRows) {
    ranges.count = 0;
    return Failure::bad(file_name + ": the ranges hold " + std::to_string(rows) +
                        " mask rows, more than " + std::to_string(kMaxMaskRows));
  }
  ranges.bits.assign(static_cast<size_t>(rows) * kMaskBytes, 0);
  if (reader.read(ranges.bits.data(), ranges.bits.size()) != ranges.bits.size()) {
    ranges.count = 0;
    return Failure::bad(file_name + ": the file ends before its " + std::to_string(rows) +
                        " mask rows");
  }
  index_cell_ranges(ranges);
  return {};
}

Status load_ranges(FileStore& files, const std::string& world_name, RangeSet& ranges) {
  Status status;
  try {
    status = read_range_file(files, range_file_name(world_name), ranges);
  } catch (const std::bad_alloc&) {
    return Failure{"Could not allocate enough memory for Range Array", KeyWait::kYes, 1};
  }
  if (status.ok()) return {};
  if (status.code() == Code::kBadData) {
    return status.failure().ends_run(
        std::string(kBadRangeFile) + " --> " + status.failure().message + "\r\n", KeyWait::kYes, 2);
  }
  return status.failure().ends_run(std::string(kBadRangeFile) + " --> " + world_name, KeyWait::kYes,
                                   2);
}

// Asks the mask and not the cell index, which keeps just the lowest range: a cell held by ranges 2
// and 5 is indexed as 2, yet is also in 5.
bool cell_in_range(int16_t r, int16_t x, int16_t y, const RangeSet& ranges) {
  return mask_bit(r, x, y, ranges);
}

}  // namespace mg
