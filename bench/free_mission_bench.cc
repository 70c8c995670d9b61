// A free mission against its floor, the loading of the same world files, and
// whole free runs of the generator over the same files in memory. Each
// iteration starts from a fresh run state and uses the next seed. On the
// worlds of one-cell and ten-cell ranges the mission is run as it is and
// with every cell drawn one pair at a time; the two must give the same
// bytes, which is checked before timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/directory_files.h"
#include "base/memory_files.h"
#include "bench_worlds.h"
#include "driver/missiongen.h"
#include "free/free_mission.h"
#include "model/run_state.h"
#include "support/world_files.h"
#include "world/range_file.h"
#include "world/site_file.h"
#include "world/theatre_file.h"
#include "world/world_map_file.h"

namespace mg {

namespace {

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
  Result<std::unique_ptr<OutputFile>> created = files.create("w.all");
  if (!created.ok() || !load_ranges(files, "w", state->ranges).ok()) return nullptr;
  run_log = std::move(created.value());
  return state;
}

void run_free_mission(benchmark::State& state, const WorldFiles& files,
                      CellRedraw::Policy policy = CellRedraw::Policy::kCosted) {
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
    const FreeMissionIndex index =
        build_free_mission_index(world->map, world->sites, world->ranges);
    const Status made =
        make_free_mission("w", index, {world->rng, world->sites, world->theatre}, *run_log, policy);
    benchmark::DoNotOptimize(made.ok());
    benchmark::DoNotOptimize(world->theatre.target_slots);
  }
}

// The mission and the random state after it, drawn as the run draws it and
// one pair at a time, for the first seeds.
bool same_missions(const WorldFiles& files, int seeds) {
  BenchWorld bench(files);
  for (uint16_t seed = 0; seed < seeds; ++seed) {
    std::string bytes[2];
    const CellRedraw::Policy policies[] = {CellRedraw::Policy::kCosted,
                                           CellRedraw::Policy::kPlainOnly};
    for (int p = 0; p < 2; ++p) {
      std::unique_ptr<OutputFile> run_log;
      const std::unique_ptr<RunState> world = load(bench.files, run_log);
      if (world == nullptr) return false;
      world->rng.seed(seed);
      MemoryFiles logs;
      const FreeMissionIndex index =
          build_free_mission_index(world->map, world->sites, world->ranges);
      if (!make_free_mission("w", index, {world->rng, world->sites, world->theatre},
                             **logs.create("w.all"), policies[p])
               .ok()) {
        return false;
      }
      const uint32_t after = world->rng.state();
      bytes[p] =
          std::string(reinterpret_cast<const char*>(&world->theatre), sizeof world->theatre) +
          std::string(reinterpret_cast<const char*>(&world->sites), sizeof world->sites) +
          std::string(reinterpret_cast<const char*>(&after), sizeof after) + logs.content("w.all");
    }
    if (bytes[0] != bytes[1]) return false;
  }
  return true;
}

void run_small_range_mission(benchmark::State& state, const WorldFiles& files,
                             CellRedraw::Policy policy) {
  if (!same_missions(files, 4)) {
    state.SkipWithError("the table and the plain loop gave different missions");
    return;
  }
  run_free_mission(state, files, policy);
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
  run_load(state, dense_world());
}
void BM_FreeMissionLargeWorld(benchmark::State& state) {
  run_free_mission(state, dense_world());
}
void BM_FreeRunLargeWorld(benchmark::State& state) {
  run_free_run(state, dense_world());
}
void BM_FreeRunSparseWorld(benchmark::State& state) {
  run_free_run(state, sparse_world());
}
void BM_LoadAwkwardWorld(benchmark::State& state) {
  run_load(state, awkward_world());
}
void BM_FreeMissionAwkwardWorld(benchmark::State& state) {
  run_free_mission(state, awkward_world());
}
void BM_FreeMissionOneCell(benchmark::State& state) {
  run_small_range_mission(state, one_cell_world(), CellRedraw::Policy::kCosted);
}
void BM_FreeMissionOneCellPlain(benchmark::State& state) {
  run_small_range_mission(state, one_cell_world(), CellRedraw::Policy::kPlainOnly);
}
void BM_FreeMissionTenCells(benchmark::State& state) {
  run_small_range_mission(state, ten_cell_world(), CellRedraw::Policy::kCosted);
}
void BM_FreeMissionTenCellsPlain(benchmark::State& state) {
  run_small_range_mission(state, ten_cell_world(), CellRedraw::Policy::kPlainOnly);
}

BENCHMARK(BM_LoadLargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeMissionLargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeRunLargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeRunSparseWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadAwkwardWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeMissionAwkwardWorld)->Unit(benchmark::kMicrosecond);
// Over the same 16 seeds each, so that the two compare like with like.
BENCHMARK(BM_FreeMissionOneCell)->Unit(benchmark::kMillisecond)->Iterations(16);
BENCHMARK(BM_FreeMissionOneCellPlain)->Unit(benchmark::kMillisecond)->Iterations(16);
BENCHMARK(BM_FreeMissionTenCells)->Unit(benchmark::kMillisecond)->Iterations(16);
BENCHMARK(BM_FreeMissionTenCellsPlain)->Unit(benchmark::kMillisecond)->Iterations(16);

}  // namespace

}  // namespace mg
