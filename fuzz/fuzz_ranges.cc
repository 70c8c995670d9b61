// The range reader on arbitrary bytes, and the range tests over every cell of
// every range file it accepts.
#include "base/memory_files.h"
#include "harness.h"
#include "world/range_file.h"

namespace mg {

namespace {

void check_range_tests(const RangeSet& ranges) {
  harness::check(ranges.count >= 0 && ranges.count <= kMaxRanges,
                 "a range count outside the table was accepted");
  int rows = 0;
  for (int r = 0; r < ranges.count; ++r) {
    harness::check(ranges.rows[r].first <= ranges.rows[r].last, "a range ends before it starts");
    rows += ranges.rows[r].last - ranges.rows[r].first + 1;
  }
  harness::check(
      rows <= kMaxMaskRows && ranges.bits.size() == static_cast<size_t>(rows) * kMaskBytes,
      "the mask block does not match the ranges");
  // Every row, and the columns at the edges of mask bytes: a whole map per
  // input would slow the fuzzer tenfold.
  for (int16_t y = 0; y < kMapSide; ++y) {
    for (int16_t x : {0, 1, 6, 7, 8, 9, 15, 16, 100, 127, 128, 200, 248, 254, 255}) {
      int16_t first = -1;
      for (int16_t r = static_cast<int16_t>(ranges.count - 1); r >= 0; --r) {
        if (cell_in_range(r, x, y, ranges)) first = r;
      }
      harness::check(range_of_cell(x, y, ranges) == first,
                     "range_of_cell differs from cell_in_range");
    }
  }
}

}  // namespace

}  // namespace mg

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mg;
  MemoryFiles files({{"w.rng", std::string(harness::input_bytes(data, size))}});
  RangeSet ranges;
  if (harness::exit_code_of(load_ranges(files, "w", ranges)) < 0) check_range_tests(ranges);
  return 0;
}
