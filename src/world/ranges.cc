/*
 * Loads a range file into the shared world store and answers which ranges hold a cell.
 * read_range_file takes in the header, checks it, lays out the mask rows, reads them and then
 * builds cell_range, each step using what the one before stored. load_ranges ends the run through
 * fatal when that fails. The two queries read the store, so they give meaningful answers only
 * after a successful load.
 */
#include "world/ranges.h"

#include <new>

#include "base/binary_file.h"
#include "base/fatal.h"
#include "driver/world_store.h"

namespace {

// One bit per column: x from 0 to 255 falls in bytes 0 to 31 of a mask row.
constexpr int kMaskBytes = 32;

std::string range_limit_problem(const std::string& file_name) {
  const int count = world.range_count;
  // Must pass before the loop below, which uses the count to index range_rows.
  if (count < 0 || count > kMaxRanges) {
    return file_name + ": range count " + std::to_string(count) + " is outside 0 to " +
           std::to_string(kMaxRanges);
  }
  for (int r = 0; r < count; ++r) {
    const RangeRows& rows = world.range_rows[r];
    if (rows.last < rows.first) {
      return file_name + ": range " + std::to_string(r) + " ends at row " +
             std::to_string(rows.last) + ", before its first row " + std::to_string(rows.first);
    }
  }
  return {};
}

// Fills range_row_counts and range_first_mask; returns the mask row total.
int count_mask_rows() {
  // The running total before a range is added is that range's first mask row. Spans 5 to 5 and 20
  // to 23 give first masks 0 and 1, and a total of 5.
  int total = 0;
  for (int r = 0; r < world.range_count; ++r) {
    const RangeRows& rows = world.range_rows[r];
    world.range_first_mask[r] = static_cast<int16_t>(total);
    world.range_row_counts[r] = static_cast<int16_t>(rows.last - rows.first + 1);
    total += world.range_row_counts[r];
  }
  return total;
}

bool mask_bit(int16_t r, int x, int y) {
  const RangeRows& rows = world.range_rows[r];
  if (y < rows.first || y > rows.last) return false;
  // For a range with first row 20 and first mask 1, map row 22 is mask row 3.
  const int row = world.range_first_mask[r] + (y - rows.first);
  return (world.range_bits[row * kMaskBytes + x / 8] & (0x80 >> (x % 8))) != 0;
}

// Tries the ranges from 0 upwards for each cell and stops at the first hit, so a cell held by
// ranges 2 and 5 gets 2. It goes through mask_bit, so range_first_mask and range_bits must both be
// filled by then.
void index_cell_ranges() {
  for (int y = 0; y < kMapSide; ++y) {
    for (int x = 0; x < kMapSide; ++x) {
      // The -1 both keeps the search going and stays as the answer when no range holds the cell.
      int8_t first = -1;
      for (int16_t r = 0; r < world.range_count && first < 0; ++r) {
        if (mask_bit(r, x, y)) first = static_cast<int8_t>(r);
      }
      world.cell_range[cell_number(x, y)] = first;
    }
  }
}

}  // namespace

LoadStatus read_range_file(const std::string& file_name) {
  BinaryFile file = BinaryFile::open(file_name, "rb");
  if (!file.is_open()) return LoadStatus::not_found();

  const size_t header = sizeof world.range_count + sizeof world.range_rows;
  if (file.read(&world.range_count, sizeof world.range_count) +
          file.read(world.range_rows, sizeof world.range_rows) !=
      header) {
    return LoadStatus::bad(file_name + ": the file is too short to hold its header");
  }
  if (std::string problem = range_limit_problem(file_name); !problem.empty()) {
    // Leaves the store with no ranges, so the rejected spans are not used by code that loops up to
    // range_count.
    world.range_count = 0;
    return LoadStatus::bad(problem);
  }
  const int rows = count_mask_rows();
  if (rows > kMaxMaskRows) {
    world.range_count = 0;
    return LoadStatus::bad(file_name + ": the ranges hold " + std::to_string(rows) +
                           " mask rows, more than " + std::to_string(kMaxMaskRows));
  }
  // Sized from the checked total, so the read below fits exactly; a count of 0 leaves the masks
  // empty.
  world.range_bits.assign(static_cast<size_t>(rows) * kMaskBytes, 0);
  if (file.read(world.range_bits.data(), world.range_bits.size()) != world.range_bits.size()) {
    world.range_count = 0;
    return LoadStatus::bad(file_name + ": the file ends before its " + std::to_string(rows) +
                           " mask rows");
  }
  index_cell_ranges();
  return LoadStatus::ok();
}

void load_ranges(const std::string& world_name) {
  LoadStatus status;
  // Sizing the masks can throw bad_alloc, which gets its own message here instead of leaving as an
  // exception.
  try {
    status = read_range_file(world_name + ".rng");
  } catch (const std::bad_alloc&) {
    fatal("Could not allocate enough memory for Range Array", KeyWait::kYes, 1);
  }
  if (status.kind == LoadStatus::kNotFound) {
    fatal("Bad Range File Specified --> " + world_name, KeyWait::kYes, 2);
  }
  if (status.kind == LoadStatus::kBad) {
    fatal("Bad Range File Specified --> " + status.problem + "\r\n", KeyWait::kYes, 2);
  }
}

// Tests range r alone, so it can be 1 for a range that range_of_cell doesn't return because a
// lower one also holds the cell.
int16_t cell_in_range(int16_t r, int16_t x, int16_t y) {
  return mask_bit(r, x, y) ? 1 : 0;
}

int16_t range_of_cell(int16_t x, int16_t y) {
  return world.cell_range[cell_number(x, y)];
}
