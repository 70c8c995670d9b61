// A free mission against its floor, the loading of the same world files, and
// whole free runs of the generator over the same files in memory. Each
// iteration starts from a fresh run state and uses the next seed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/directory_files.h"
#include "base/memory_files.h"
#include "driver/missiongen.h"
#include "free/free_mission.h"
#include "model/run_state.h"
#include "support/world_files.h"
#include "world/ranges.h"
#include "world/sites.h"
#include "world/theatre_data.h"
#include "world/world_map.h"

namespace mg {

namespace {

// 16 overlapping ranges of 120 rows (1,920 mask rows) over a map whose every
// cell carries one of the tile codes 32 to 127; 100 sites in six groups.
WorldFiles large_world() {
  WorldFiles files;
  uint32_t noise = 12345;
  auto next = [&noise] { return noise = noise * 1103515245u + 12345u, noise >> 16; };
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) files.map.set(x, y, static_cast<uint8_t>(32 + next() % 96));
  }
  for (int i = 0; i < 100; ++i) {
    Site site = make_site(static_cast<uint8_t>(32 + i * 96 / 100), static_cast<uint8_t>(1 + i % 6));
    site.offset_x = static_cast<int16_t>(next() % 4096);
    site.offset_y = static_cast<int16_t>(next() % 4096);
    files.sites.push_back(site);
  }
  for (int r = 0; r < 16; ++r) {
    const int first = r * 8;
    files.ranges.fill(
        files.ranges.add(static_cast<uint8_t>(first), static_cast<uint8_t>(first + 119)));
  }
  files.theatre = theatre_file(std::vector<MapPoint>(20, map_point(500, 600)));
  return files;
}

// One range of four cells, (100, 100) to (101, 101), holding the codes of
// sites 40, 41 and 42 of group 1: every nearby attempt redraws some 16,000
// cell pairs. The other 97 sites have codes that stand only outside the range,
// so most passes end at the primary draw with a failure line.
WorldFiles awkward_world() {
  WorldFiles files;
  files.sites = {make_site(40, 1), make_site(41, 1), make_site(42, 1)};
  for (int i = 0; i < 97; ++i) {
    const auto code = static_cast<uint8_t>(43 + i * 84 / 97);
    files.sites.push_back(make_site(code, 1));
    files.map.set(i, 200 + i % 50, code);
  }
  files.map.set(100, 100, 40).set(101, 100, 41).set(100, 101, 42);
  const int range = files.ranges.add(100, 101);
  files.ranges.set(range, 100, 100).set(range, 101, 100).set(range, 100, 101).set(range, 101, 101);
  files.theatre = theatre_file({map_point(500, 600)});
  return files;
}

// The world's files in a scratch directory, read as the program reads them.
struct BenchWorld {
  TempDir dir;
  DirectoryFiles files;
  explicit BenchWorld(const WorldFiles& world) : files(dir.path()) { world.write(dir, "w"); }
};

// The four world files read in the generator's order, and the run log it
// opens between them.
std::unique_ptr<RunState> load(FileStore& files, std::unique_ptr<OutputFile>& run_log) {
  auto state = std::make_unique<RunState>();
  if (!load_theatre_data(files, "w", state->theatre).ok() ||
      !load_world_map(files, "w", state->map).ok() || !load_sites(files, "w", state->sites).ok()) {
    return nullptr;
  }
  run_log = files.create("w.all");
  if (run_log == nullptr || !load_ranges(files, "w", state->ranges).ok()) return nullptr;
  return state;
}

void run_free_mission(benchmark::State& state, const WorldFiles& files) {
  BenchWorld bench(files);
  uint16_t seed = 0;
  for (auto _ : state) {
    std::unique_ptr<OutputFile> run_log;
    const std::unique_ptr<RunState> world = load(bench.files, run_log);
    if (world == nullptr) {
      state.SkipWithError("the bench world did not load");
      break;
    }
    world->rng.seed(seed++);
    const Status made = make_free_mission("w", world->map, world->ranges, world->rng, world->sites,
                                          world->theatre, *run_log);
    benchmark::DoNotOptimize(made.ok());
    benchmark::DoNotOptimize(world->theatre.target_slots);
  }
}

void run_load(benchmark::State& state, const WorldFiles& files) {
  BenchWorld bench(files);
  for (auto _ : state) {
    std::unique_ptr<OutputFile> run_log;
    const std::unique_ptr<RunState> world = load(bench.files, run_log);
    benchmark::DoNotOptimize(world.get());
  }
}

// The whole program, arguments to mission file, over a fresh copy of the
// files in memory each time.
void run_free_run(benchmark::State& state, const WorldFiles& world) {
  const MemoryFiles::Contents contents = {{"w.dat", world.theatre},
                                          {"w.wld", world.map.bytes()},
                                          {"w.mis", site_file(world.sites)},
                                          {"w.rng", world.ranges.bytes()}};
  uint16_t seed = 0;
  for (auto _ : state) {
    MemoryFiles files(contents);
    const RunOutcome outcome = run_generator({"w", "-1", std::to_string(seed++)}, files);
    if (outcome.exit_code != 0) {
      state.SkipWithError(outcome.console.c_str());
      break;
    }
  }
}

void BM_LoadLargeWorld(benchmark::State& state) {
  run_load(state, large_world());
}
void BM_FreeMissionLargeWorld(benchmark::State& state) {
  run_free_mission(state, large_world());
}
void BM_FreeRunLargeWorld(benchmark::State& state) {
  run_free_run(state, large_world());
}
void BM_LoadAwkwardWorld(benchmark::State& state) {
  run_load(state, awkward_world());
}
void BM_FreeMissionAwkwardWorld(benchmark::State& state) {
  run_free_mission(state, awkward_world());
}

BENCHMARK(BM_LoadLargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeMissionLargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeRunLargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadAwkwardWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeMissionAwkwardWorld)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace mg
