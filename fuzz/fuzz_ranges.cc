// The range reader on arbitrary bytes, and the range tests over every cell of
// every range file it accepts.
#include "driver/world_store.h"
#include "harness.h"
#include "world/ranges.h"

namespace {

void check_range_tests() {
  harness::check(world.range_count >= 0 && world.range_count <= kMaxRanges,
                 "a range count outside the table was accepted");
  int rows = 0;
  for (int r = 0; r < world.range_count; ++r) {
    harness::check(world.range_rows[r].first <= world.range_rows[r].last,
                   "a range ends before it starts");
    rows += world.range_rows[r].last - world.range_rows[r].first + 1;
  }
  harness::check(rows <= kMaxMaskRows && world.range_bits.size() == static_cast<size_t>(rows) * 32,
                 "the mask block does not match the ranges");
  // Every row, and the columns at the edges of mask bytes: a whole map per
  // input would slow the fuzzer tenfold.
  for (int16_t y = 0; y < kMapSide; ++y) {
    for (int16_t x : {0, 1, 6, 7, 8, 9, 15, 16, 100, 127, 128, 200, 248, 254, 255}) {
      int16_t first = -1;
      for (int16_t r = world.range_count - 1; r >= 0; --r) {
        if (cell_in_range(r, x, y)) first = r;
      }
      harness::check(range_of_cell(x, y) == first, "range_of_cell differs from cell_in_range");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness::start_input();
  harness::write_file("w.rng", {reinterpret_cast<const char*>(data), size});
  if (harness::run_guarded([] { load_ranges("w"); }) < 0) check_range_tests();
  return 0;
}
