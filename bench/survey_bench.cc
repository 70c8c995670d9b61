// The survey of every seed of a free mission on the sample world of
// `missionkit sample-world`: on all cores, on one thread, the same runs over
// the world loaded once without the engine, so the engine's own cost shows,
// and some of them each loading its files; a bare loop of the random source
// making as many draws as every seed's run, the cost of drawing every number
// one at a time; and the campaign modes' surveys on one thread, each against
// the free mode's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/memory_files.h"
#include "base/random.h"
#include "bench_worlds.h"
#include "driver/missiongen.h"
#include "free/range_cells.h"
#include "missionkit/survey/survey_engine.h"
#include "model/run_state.h"

namespace mg {

namespace {

// The sample world, written once by the real missionkit into a directory of
// its own and read back as a survey reads it.
const kit::SurveyFiles& sample_world() {
  static const kit::SurveyFiles files = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "survey-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const pid_t pid = fork();
    if (pid == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      execl(MISSIONKIT_BINARY, MISSIONKIT_BINARY, "sample-world", dir.c_str(), "--name", "ds",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("sample-world");
    Result<kit::SurveyFiles> loaded = kit::load_survey_files(dir, "ds", "");
    std::filesystem::remove_all(dir);
    if (!loaded.ok()) throw std::runtime_error(loaded.failure().message);
    return std::move(loaded.value());
  }();
  return files;
}

kit::SurveyRequest free_missions(uint16_t last_seed, unsigned jobs) {
  kit::SurveyRequest request;
  request.world = "ds";
  request.mode = kModeFree;
  request.last_seed = last_seed;
  request.jobs = jobs;
  return request;
}

void run_survey_of(benchmark::State& state, const kit::SurveyRequest& request) {
  uint64_t missions = 0;
  for (auto _ : state) {
    const kit::SurveyResult result = kit::run_survey(sample_world(), request);
    if (result.missions != request.last_seed + 1u) state.SkipWithError("a seed gave no mission");
    missions += result.missions;
  }
  state.SetItemsProcessed(static_cast<int64_t>(missions));
  state.counters["threads"] =
      request.jobs == 0 ? std::thread::hardware_concurrency() : request.jobs;
}

// All 65,536 seeds on every core.
void BM_SurveyAllSeedsAllCores(benchmark::State& state) {
  run_survey_of(state, free_missions(65535, 0));
}
BENCHMARK(BM_SurveyAllSeedsAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Every seed on one thread: missions a second per core, the nearby
// landings walked on every core first.
void BM_SurveyOneThread(benchmark::State& state) {
  run_survey_of(state, free_missions(65535, 1));
}
BENCHMARK(BM_SurveyOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Cost against work: the survey of seeds 0 to seeds - 1, on one thread
// (threads:1) or on every core (threads:0), and its seeds a second. A survey
// of more seeds should never take less time than one of fewer.
void BM_SurveySeeds(benchmark::State& state) {
  const auto seeds = static_cast<uint16_t>(state.range(0) - 1);
  run_survey_of(state, free_missions(seeds, static_cast<unsigned>(state.range(1))));
}
BENCHMARK(BM_SurveySeeds)
    ->ArgNames({"seeds", "threads"})
    ->ArgsProduct({{1, 64, 256, 257, 512, 1024, 1536, 2048, 3072, 4096, 6144, 8192, 10000, 10240,
                    16384, 32768, 65536},
                   {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.2);

// The worlds of bench_worlds.h as a survey reads them, with their size:
// sites, ranges and the cells of all ranges (a cell in two counted twice).
struct SizedWorld {
  kit::SurveyFiles files;
  int sites = 0;
  int ranges = 0;
  int cells = 0;
};

// The world named in the directory, read as a survey reads it, with its size.
SizedWorld sized(const TempDir& dir, const std::string& name) {
  Result<kit::SurveyFiles> files = kit::load_survey_files(dir.path(), name, "");
  if (!files.ok()) throw std::runtime_error(files.failure().message);
  SizedWorld sized{std::move(files.value())};
  const std::unique_ptr<RunState> loaded = load_world_files(dir, name);
  if (!loaded) throw std::runtime_error("a bench world does not load");
  sized.sites = loaded->sites.count;
  sized.ranges = loaded->ranges.count;
  for (int16_t r = 0; r < loaded->ranges.count; ++r) {
    const RangeCells cells = range_cells(r, loaded->ranges);
    for (int cell = 0; cell < kMapCells; ++cell) {
      sized.cells += cells.test(static_cast<uint16_t>(cell)) ? 1 : 0;
    }
  }
  return sized;
}

// Cost against the world's size: 4,096 seeds of a free survey on one thread,
// on the sample world and on each world of bench_worlds.h.
void BM_SurveyWorldSize(benchmark::State& state) {
  static const std::vector<std::pair<const char*, WorldFiles (*)()>> kWorlds = {
      {"dense", dense_world},
      {"sparse", sparse_world},
      {"one_cell", one_cell_world},
      {"ten_cells", ten_cell_world},
      {"awkward", awkward_world}};
  const auto index = static_cast<size_t>(state.range(0));
  const bool sample = index == kWorlds.size();
  TempDir dir;
  if (sample) {
    for (const auto& [name, bytes] : sample_world().files) {
      std::ofstream(dir.path() + "/" + name, std::ios::binary) << bytes;
    }
  } else {
    kWorlds[index].second().write(dir, "w");
  }
  const SizedWorld world = sized(dir, sample ? "ds" : "w");
  kit::SurveyRequest request = free_missions(4095, 1);
  request.world = sample ? "ds" : "w";
  uint64_t seeds = 0;
  for (auto _ : state) seeds += kit::run_survey(world.files, request).seeds_run;
  state.SetItemsProcessed(static_cast<int64_t>(seeds));
  state.SetLabel(sample ? "sample" : kWorlds[index].first);
  state.counters["sites"] = world.sites;
  state.counters["ranges"] = world.ranges;
  state.counters["cells"] = world.cells;
}
BENCHMARK(BM_SurveyWorldSize)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The same runs over the world loaded once, as a survey of every seed loads
// it (its nearby landings walked on every core, outside the timing): a
// thread's own rate once the survey has started.
void BM_LoadedWorldRunsOneThread(benchmark::State& state) {
  static const std::shared_ptr<const SharedWorld> world = [] {
    MemoryFiles store(sample_world().files);
    return load_world_once({"ds", "-1", "0"}, store, std::bitset<kMaxRanges>().set());
  }();
  WorldRuns runs(world);
  uint64_t missions = 0;
  for (auto _ : state) {
    for (int seed = 0; seed < 65536; ++seed) {
      MemoryFiles store;
      const RunOutcome outcome = runs.run({"ds", "-1", std::to_string(seed)}, store);
      missions += outcome.exit_code == 0 ? 1 : 0;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(missions));
}
BENCHMARK(BM_LoadedWorldRunsOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Seeds 0 to 4095 without the engine: a copy of the files and run_generator.
void BM_RunsAloneOneThread(benchmark::State& state) {
  const MemoryFiles::Contents& files = sample_world().files;
  MemoryFiles::Contents start;
  for (const char* name : {"ds.dat", "ds.wld", "ds.mis", "ds.rng"}) start[name] = files.at(name);
  uint64_t missions = 0;
  for (auto _ : state) {
    for (int seed = 0; seed < 4096; ++seed) {
      MemoryFiles store(start);
      const RunOutcome outcome = run_generator({"ds", "-1", std::to_string(seed)}, store);
      missions += outcome.exit_code == 0 ? 1 : 0;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(missions));
}
BENCHMARK(BM_RunsAloneOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The draws of the free missions of every seed, as the survey counts them.
uint64_t draws_of_every_seed() {
  static const uint64_t draws =
      kit::run_survey(sample_world(), free_missions(65535, 0)).draws.total;
  return draws;
}

// As many draws as BM_SurveyOneThread's runs make, in one bare loop: a
// thread that draws every number one at a time can make no more missions a
// second than this.
void BM_BareDrawsOneThread(benchmark::State& state) {
  const uint64_t draws = draws_of_every_seed();
  for (auto _ : state) {
    Random rng;
    for (uint64_t d = 0; d < draws; ++d) benchmark::DoNotOptimize(rng.draw());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 65536);
  state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_BareDrawsOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The sample world with the campaign c1 that `missiongen ds -2 5 c1` creates
// on it.
const kit::SurveyFiles& sample_world_with_campaign() {
  static const kit::SurveyFiles files = [] {
    kit::SurveyFiles with = sample_world();
    MemoryFiles store(with.files);
    if (run_generator({"ds", "-2", "5", "c1"}, store).exit_code != 0) {
      throw std::runtime_error("the sample campaign was not created");
    }
    with.files = store.files();
    return with;
  }();
  return files;
}

double seeds_a_second(const kit::SurveyFiles& files, const kit::SurveyRequest& request) {
  const auto start = std::chrono::steady_clock::now();
  const kit::SurveyResult result = kit::run_survey(files, request);
  const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
  if (result.errors != 0) throw std::runtime_error("a seed of the survey failed");
  return result.seeds_run / taken.count();
}

// BM_SurveyOneThread's rate, the best of three surveys.
double free_seeds_a_second() {
  static const double rate = [] {
    double best = 0;
    for (int i = 0; i < 3; ++i) {
      best = std::max(best, seeds_a_second(sample_world(), free_missions(65535, 1)));
    }
    return best;
  }();
  return rate;
}

// Every seed of a campaign mode (-2, -3 or -4) on one thread, as check runs
// them: runs a second, and against_free, that rate over the free mode's.
void BM_CampaignSurveyOneThread(benchmark::State& state) {
  kit::SurveyRequest request;
  request.world = "ds";
  request.mode = static_cast<int16_t>(state.range(0));
  request.campaign = "c1";
  request.jobs = 1;
  const double free_rate = free_seeds_a_second();
  double seconds = 0;
  uint64_t seeds = 0;
  for (auto _ : state) {
    const double rate = seeds_a_second(sample_world_with_campaign(), request);
    seconds += 65536 / rate;
    seeds += 65536;
  }
  state.SetItemsProcessed(static_cast<int64_t>(seeds));
  state.counters["against_free"] = seeds / seconds / free_rate;
  state.counters["free_per_second"] = free_rate;
}
BENCHMARK(BM_CampaignSurveyOneThread)
    ->ArgName("mode")
    ->Arg(-2)
    ->Arg(-3)
    ->Arg(-4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

}  // namespace mg
