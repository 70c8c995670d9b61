// One cell redraw, plainly and through a landing table, and the building of
// a table, on ranges of 1 to 1,024 cells: the figures behind the costs with
// which a run decides when a table pays. And on ranges of 1,025 to 8,192
// cells, plainly and through the shared landings of a survey, with the walk
// that finds them.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "base/memory_files.h"
#include "free/cell_redraw.h"
#include "free/nearby_landings.h"
#include "support/world_files.h"
#include "world/range_file.h"

namespace mg {

namespace {

// A range of `cells` cells in `columns` columns, from column 10 and row 20 on.
struct BenchRange {
  RangeSet ranges;
  RangeCells cells;
  BenchRange(int cells_wanted, int columns) {
    RangeFile file;
    const int rows = (cells_wanted + columns - 1) / columns;
    const int r = file.add(20, static_cast<uint8_t>(20 + rows - 1));
    for (int i = 0; i < cells_wanted; ++i) file.set(r, 10 + i % columns, 20 + i / columns);
    MemoryFiles files({{"w.rng", file.bytes()}});
    if (!read_range_file(files, "w.rng", ranges).ok()) throw std::runtime_error("no bench ranges");
    cells = range_cells(0, ranges);
  }
};

void BM_PlainRedraw(benchmark::State& state) {
  const BenchRange range(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Random rng;
  rng.seed(1);
  for (auto _ : state) benchmark::DoNotOptimize(draw_cell_plainly(range.cells, rng));
}

void BM_TableRedraw(benchmark::State& state) {
  const BenchRange range(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const LandingTable table(range.cells);
  Random rng;
  rng.seed(1);
  for (auto _ : state) benchmark::DoNotOptimize(draw_cell_by_table(table, range.cells, rng));
}

void BM_BuildTable(benchmark::State& state) {
  const BenchRange range(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const LandingTable table(range.cells);
    benchmark::DoNotOptimize(table.size());
  }
}

void range_sizes(benchmark::internal::Benchmark* bench) {
  bench->Args({1, 1})->Args({10, 5})->Args({10, 10})->Args({64, 8})->Args({256, 16});
  bench->Args({1024, 32})->Args({1024, 256});
}

// One range's landings, walked in parts side by side, over a map of terrain.
std::shared_ptr<const NearbyLandings> landings_of(const BenchRange& range) {
  static const WorldMap terrain{};
  return NearbyLandings::for_ranges({range.cells}, terrain, {}, SiteTable{}).front();
}

// As the searches draw through shared landings: a cell, then a candidate
// draw, so the next place follows from the last.
void BM_SharedLandingsRedraw(benchmark::State& state) {
  const BenchRange range(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const std::shared_ptr<const NearbyLandings> landings = landings_of(range);
  const PlaceBits* const shared[] = {&landings->landings()};
  CellRedraw redraw(1, CellRedraw::Policy::kCosted, shared);
  Random rng;
  rng.seed(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(redraw.draw(0, range.cells, rng));
    benchmark::DoNotOptimize(rng.draw());
  }
}

void BM_PlainRedrawAndDraw(benchmark::State& state) {
  const BenchRange range(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Random rng;
  rng.seed(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(draw_cell_plainly(range.cells, rng));
    benchmark::DoNotOptimize(rng.draw());
  }
}

void BM_WalkNearbyLandings(benchmark::State& state) {
  const BenchRange range(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(landings_of(range)->landings().total(0));
}

void shared_range_sizes(benchmark::internal::Benchmark* bench) {
  bench->Args({1025, 32})->Args({6000, 80})->Args({8192, 128});
}

BENCHMARK(BM_PlainRedrawAndDraw)->Apply(shared_range_sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedLandingsRedraw)->Apply(shared_range_sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkNearbyLandings)
    ->Apply(shared_range_sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_PlainRedraw)->Apply(range_sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableRedraw)->Apply(range_sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTable)->Apply(range_sizes)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace mg
