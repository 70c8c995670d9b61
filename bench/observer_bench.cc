// Whole runs of the generator over files in memory, without an observer
// (argument 0, what every missiongen run does) and with one that does
// nothing (argument 1): a run that no one listens to pays nothing for the
// events, and a listener costs little more than the calls.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/memory_files.h"
#include "base/random.h"
#include "driver/missiongen.h"
#include "support/world_files.h"

namespace mg {

namespace {

class NoOpObserver : public RunObserver {};

// One range of two rows of 64 cells, (100, 100) to (163, 101), with the codes
// of three sites of group 1 and of one of group 2, whose passes search in
// vain; 60 more sites stand outside every range. A free run makes thousands
// of nearby attempts, each of some thousand draws, and failed primaries.
MemoryFiles::Contents free_world() {
  WorldFiles world;
  world.sites = {make_site(40, 1), make_site(41, 1), make_site(42, 1), make_site(43, 2)};
  for (int i = 0; i < 60; ++i) {
    const auto code = static_cast<uint8_t>(60 + i);
    world.sites.push_back(make_site(code, static_cast<uint8_t>(1 + i % 6)));
    world.map.set(10 + i, 10, code);
  }
  const uint8_t codes[8] = {40, 41, 42, 43, 0, 1, 2, 200};
  for (int i = 0; i < 8; ++i) world.map.set(100 + i % 4, 100 + i / 4, codes[i]);
  world.ranges.set_block(world.ranges.add(100, 101), 100, 100, 163, 101);
  world.theatre = theatre_file({map_point(500, 600)});
  return {{"w.dat", world.theatre},
          {"w.wld", world.map.bytes()},
          {"w.mis", site_file(world.sites)},
          {"w.rng", world.ranges.bytes()}};
}

// One range of 40 x 40 cells holding 300 cells of 99 sites, one in ten an
// objective candidate, and a balance file of periods 3: campaign creation
// and campaign missions.
MemoryFiles::Contents campaign_world() {
  WorldFiles world;
  for (int i = 0; i < 99; ++i) {
    world.sites.push_back(
        make_site(static_cast<uint8_t>(32 + i), static_cast<uint8_t>(1 + i % 6),
                  static_cast<uint16_t>((1 << (i % 11)) | (i % 10 == 0 ? 0x8000 : 0))));
  }
  Random layout;
  layout.seed(4242);
  for (int placed = 0; placed < 300; ++placed) {
    world.map.set(20 + layout.draw() % 40, 20 + layout.draw() % 40,
                  static_cast<uint8_t>(32 + layout.draw() % 99));
  }
  world.ranges.set_block(world.ranges.add(20, 59), 20, 20, 59, 59);
  world.theatre = theatre_file(std::vector<MapPoint>(10, map_point(500, 600)));
  std::string balance;
  for (int c = 0; c < 11; ++c) balance += "3\r\n";
  return {{"w.dat", world.theatre},
          {"w.wld", world.map.bytes()},
          {"w.mis", site_file(world.sites)},
          {"w.rng", world.ranges.bytes()},
          {"balance.cmp", balance}};
}

// The campaign world with its campaign made.
MemoryFiles::Contents campaign_made() {
  MemoryFiles files(campaign_world());
  if (run_generator({"w", "-2", "7", "c"}, files).exit_code != 0) {
    throw std::runtime_error("the bench campaign was not created");
  }
  return files.files();
}

// Each iteration runs over a fresh copy of the files with the next seed.
void run_whole(benchmark::State& state, const MemoryFiles::Contents& contents,
               const std::vector<std::string>& arguments) {
  NoOpObserver listener;
  RunObserver* observer = state.range(0) != 0 ? &listener : nullptr;
  uint16_t seed = 0;
  std::vector<std::string> command = arguments;
  for (auto _ : state) {
    MemoryFiles files(contents);
    command[2] = std::to_string(seed++);
    const RunOutcome outcome = run_generator(command, files, observer);
    if (outcome.exit_code != 0) {
      state.SkipWithError(outcome.console.c_str());
      break;
    }
  }
}

void BM_ObservedFreeRun(benchmark::State& state) {
  run_whole(state, free_world(), {"w", "-1", ""});
}
void BM_ObservedCampaignCreation(benchmark::State& state) {
  run_whole(state, campaign_world(), {"w", "-2", "", "c"});
}
void BM_ObservedCampaignRun(benchmark::State& state) {
  run_whole(state, campaign_made(), {"w", "-3", "", "c"});
}

BENCHMARK(BM_ObservedFreeRun)->ArgName("observer")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObservedCampaignCreation)
    ->ArgName("observer")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObservedCampaignRun)
    ->ArgName("observer")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace mg
