// The directory's lock seen from outside: writers hold it alone, readers
// together; a run kept waiting says so on standard error and, with
// MISSIONGEN_LOCK_WAIT set, gives up with one line; a directory that cannot
// be read is reported before anything else; and missionkit's check never
// sees a file half made by the runs beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/held_directory.h"
#include "support/run_binary.h"
#include "support/sample_world.h"
#include "support/world_files.h"

namespace mg {

namespace {

constexpr const char* kWorld = "ds";
constexpr const char* kNotice = "waiting for another run to let go of the directory\n";

WatchedRunResult run_bounded(const TempDir& dir, const char* binary,
                             const std::vector<std::string>& args) {
  RunOptions options;
  options.binary = binary;
  options.capture_errors = true;
  options.timeout_seconds = 30;
  options.environment = {"MISSIONGEN_LOCK_WAIT=2"};
  return run_program_watched(dir.path(), args, options);
}

class DirectoryLock : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, bytes] : sample_world(kWorld)) dir_.write(name, bytes);
    ASSERT_EQ(run_missiongen(dir_.path(), {kWorld, "-2", "3", kSampleCampaign}).exit_code, 0);
  }
  TempDir dir_;
};

TEST_F(DirectoryLock, ARunKeptWaitingSaysSoAndGivesUpAtTheBound) {
  const std::vector<std::string> before = dir_.names();
  const std::string mission = dir_.read("missions.qvr");
  const HeldDirectory reader(dir_.path(), Hold::kShared);
  const WatchedRunResult result = run_bounded(dir_, MISSIONGEN_BINARY, {kWorld, "-1", "11"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.console,
            "Gave up waiting for another run to let go of the directory:EXITING\r\n");
  EXPECT_EQ(result.errors, std::string("missiongen: ") + kNotice);
  EXPECT_EQ(dir_.names(), before);
  EXPECT_EQ(dir_.read("missions.qvr"), mission);
}

// check reads beside another reader, and waits for a writer like a run.
TEST_F(DirectoryLock, MissionkitReadsBesideReadersAndWaitsForWriters) {
  const std::vector<std::string> check = {"check", dir_.path(), kWorld, "--seeds", "0-1"};
  {
    const HeldDirectory reader(dir_.path(), Hold::kShared);
    const WatchedRunResult beside = run_bounded(dir_, MISSIONKIT_BINARY, check);
    EXPECT_EQ(beside.exit_code, 0) << beside.console;
    EXPECT_EQ(beside.errors, "");
  }
  const HeldDirectory writer(dir_.path(), Hold::kExclusive);
  const WatchedRunResult kept = run_bounded(dir_, MISSIONKIT_BINARY, check);
  EXPECT_EQ(kept.exit_code, 1);
  EXPECT_EQ(kept.errors, std::string("missionkit: ") + kNotice + "missionkit: " + dir_.path() +
                             ": another run held the directory too long\n");
}

TEST_F(DirectoryLock, AnUnreadableDirectoryIsReportedBeforeAnythingElse) {
  if (const std::string why = why_no_unprivileged_run(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(chmod(dir_.path().c_str(), 0333), 0);
  const WatchedRunResult result =
      run_program_watched(dir_.path(), {kWorld, "-1", "11"}, unprivileged([] {
                            RunOptions options;
                            options.capture_errors = true;
                            options.timeout_seconds = 30;
                            return options;
                          }()));
  chmod(dir_.path().c_str(), 0755);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.console, "Could not open the directory:EXITING\r\n");
  EXPECT_EQ(result.errors, "missiongen: .: Permission denied\n");
}

// Runs and add-loss rewrite the campaign and its losses while check reads
// them: every check sees whole files, so none reports a fault.
TEST_F(DirectoryLock, CheckBesideAWriterLoopFindsNoFalseFault) {
  constexpr int kChecks = 60;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; !done; ++i) {
      run_missiongen(dir_.path(), {kWorld, "-2", std::to_string(i % 50), kSampleCampaign});
      run_missionkit(dir_.path(), {"add-loss", "dsc.exp", "255", "255", "1"});
      run_missiongen(dir_.path(), {kWorld, "-3", std::to_string(i), kSampleCampaign});
    }
  });
  int faulty = 0;
  for (int round = 0; round < kChecks && faulty == 0; ++round) {
    const RunResult checked = run_missionkit(dir_.path(), {"check", ".", kWorld, "--seeds", "0-1"});
    if (checked.exit_code != 0 || checked.console.find("FAULT") != std::string::npos) {
      ++faulty;
      ADD_FAILURE() << "round " << round << ":\n" << checked.console;
    }
  }
  done = true;
  writer.join();
}

}  // namespace

}  // namespace mg
