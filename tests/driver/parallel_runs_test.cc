// Runs on different threads, each over its own files, give exactly what the
// same runs give one after another: a run keeps nothing outside its call.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/memory_files.h"
#include "driver/missiongen.h"
#include "support/sample_world.h"

namespace mg {

namespace {

struct RunCase {
  std::string label;
  WorldFileSet files;
  std::vector<std::string> arguments;
};

struct RunRecord {
  RunOutcome outcome;
  WorldFileSet files;
};

RunRecord run_case(const RunCase& run) {
  MemoryFiles files(run.files);
  RunRecord record;
  record.outcome = run_generator(run.arguments, files);
  record.files = files.files();
  return record;
}

// The sample world with the campaign file that a mode -2 run makes on it.
WorldFileSet sample_with_campaign(const std::string& world) {
  MemoryFiles files(sample_world(world));
  run_generator({world, "-2", "7", kSampleCampaign}, files);
  return files.files();
}

// Each file of the world with a few random bytes changed, and cut short.
std::vector<WorldFileSet> damaged_worlds(const WorldFileSet& world) {
  std::vector<WorldFileSet> damaged;
  std::mt19937 rng(17);
  for (const auto& [name, bytes] : world) {
    if (bytes.empty()) continue;
    WorldFileSet flipped = world;
    for (int k = 0; k < 4; ++k) {
      flipped[name][rng() % bytes.size()] = static_cast<char>(rng());
    }
    damaged.push_back(flipped);
    WorldFileSet cut = world;
    cut[name].resize(rng() % bytes.size());
    damaged.push_back(cut);
  }
  return damaged;
}

std::vector<RunCase> run_cases() {
  std::vector<RunCase> cases;
  const std::vector<std::string> modes = {"-1", "-2", "-3", "-4", "-5", "0", "7"};
  for (const std::string world : {"w", "ds"}) {
    const WorldFileSet sample = sample_with_campaign(world);
    for (const std::string& mode : modes) {
      for (int seed = 0; seed < 12; ++seed) {
        cases.push_back(
            {world + " sample", sample, {world, mode, std::to_string(seed * 977), "c"}});
      }
    }
    const std::vector<WorldFileSet> damaged = damaged_worlds(sample);
    for (size_t d = 0; d < damaged.size(); ++d) {
      const std::string& mode = modes[d % modes.size()];
      cases.push_back(
          {world + " damage " + std::to_string(d), damaged[d], {world, mode, "3", "c"}});
    }
  }
  return cases;
}

TEST(ParallelRuns, GiveWhatTheSameRunsGiveOneByOne) {
  const std::vector<RunCase> cases = run_cases();
  ASSERT_GE(cases.size(), 200u);
  std::vector<RunRecord> one_by_one;
  for (const RunCase& run : cases) one_by_one.push_back(run_case(run));

  std::vector<RunRecord> parallel(cases.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (size_t i = next++; i < cases.size(); i = next++) parallel[i] = run_case(cases[i]);
    });
  }
  for (std::thread& thread : threads) thread.join();

  int missions = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string what = cases[i].label + ", mode " + cases[i].arguments[1];
    EXPECT_EQ(parallel[i].outcome.exit_code, one_by_one[i].outcome.exit_code) << what;
    EXPECT_EQ(parallel[i].outcome.console, one_by_one[i].outcome.console) << what;
    EXPECT_EQ(parallel[i].outcome.key_wait, one_by_one[i].outcome.key_wait) << what;
    EXPECT_TRUE(parallel[i].files == one_by_one[i].files) << what;
    if (one_by_one[i].files.count("missions.qvr") != 0 &&
        one_by_one[i].files.at("missions.qvr") != cases[i].files.at("missions.qvr")) {
      ++missions;
    }
  }
  // The comparison means something only if most sample runs make missions.
  EXPECT_GE(missions, 100);
}

}  // namespace

}  // namespace mg
