// Runs through the C interface on eight threads, each over file sets of its
// own (in memory and in directories), give what the same runs give one after
// another, and each thread sees only its own errors.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "capi/c_file_set.h"
#include "capi/missiongen_c.h"
#include "support/sample_world.h"
#include "support/world_files.h"

namespace mg {

namespace {

constexpr int kThreads = 8;
constexpr int kRunsPerThread = 12;

struct Flown {
  RunOutcome outcome;
  std::string mission;
  std::string error;  // this thread's message after a refused call
};

// Odd threads fly in a directory of their own, even ones in memory.
Flown fly(int thread, int run, const WorldFileSet& world) {
  const std::string seed = std::to_string(thread * 1000 + run * 37);
  const std::vector<std::string> arguments = {"ds", run % 3 == 2 ? "-5" : "-1", seed};
  Flown flown;
  if (thread % 2 == 1) {
    TempDir dir;
    for (const auto& [name, bytes] : world) dir.write(name, bytes);
    CFileSet set = CFileSet::over_directory(dir.path());
    flown.outcome = set.run(arguments);
    flown.mission = read_file(set.get(), "missions.qvr");
  } else {
    CFileSet set(world);
    flown.outcome = set.run(arguments);
    flown.mission = read_file(set.get(), "missions.qvr");
  }
  const std::string missing = "missing" + seed;
  if (mg_files_remove(CFileSet().get(), missing.c_str()) != MG_OK) flown.error = mg_last_error();
  return flown;
}

TEST(CApiThreads, RunsOnEightThreadsGiveWhatTheyGiveOneByOne) {
  const WorldFileSet world = sample_world("ds");
  std::vector<std::vector<Flown>> one_by_one(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    for (int r = 0; r < kRunsPerThread; ++r) one_by_one[t].push_back(fly(t, r, world));
  }
  std::vector<std::vector<Flown>> parallel(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRunsPerThread; ++r) parallel[t].push_back(fly(t, r, world));
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < kThreads; ++t) {
    for (int r = 0; r < kRunsPerThread; ++r) {
      const Flown& got = parallel[t][r];
      const Flown& wanted = one_by_one[t][r];
      EXPECT_EQ(got.outcome.exit_code, 0) << t << " " << r;
      EXPECT_EQ(got.mission.size(), 664u) << t << " " << r;
      EXPECT_EQ(got.mission, wanted.mission) << t << " " << r;
      EXPECT_EQ(got.outcome.console, wanted.outcome.console) << t << " " << r;
      EXPECT_EQ(got.error, wanted.error) << t << " " << r;
    }
  }
}

}  // namespace

}  // namespace mg
