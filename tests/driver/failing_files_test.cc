// Every file operation of every mode failed in turn, as a disk error fails
// it: the run ends with a failure exit, its file's message and the system's
// cause, and leaves every file as it was, except what a failed run may leave:
// its run log, emptied or cut short, and in mode -5 ds.wld once the restore
// has been made.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "base/memory_files.h"
#include "driver/missiongen.h"
#include "support/sample_world.h"

namespace mg {

namespace {

constexpr const char* kWorld = "ds";

struct ModeCase {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const ModeCase& mode, std::ostream* out) {
  *out << mode.name;
}

// The sample world with a campaign made by a run and its losses file.
WorldFileSet world_with_campaign() {
  const WorldFileSet world = sample_world(kWorld);
  MemoryFiles files(world);
  const RunOutcome created = run_generator({kWorld, "-2", "5", kSampleCampaign}, files);
  EXPECT_EQ(created.exit_code, 0) << created.console;
  WorldFileSet with_campaign = files.files();
  const std::string losses = std::string(kWorld) + kSampleCampaign + ".exp";
  with_campaign[losses] = world.at(losses);
  return with_campaign;
}

// What a failed run may change: its run log, and the restored map of mode -5.
bool may_change(const std::string& name, const ModeCase& mode) {
  return name == std::string(kWorld) + ".all" || (mode.arguments[1] == "-5" && name == "ds.wld");
}

std::string file_of(const std::string& operation) {
  return operation.substr(operation.find_last_of(' ') + 1);
}

class FailingFiles : public testing::TestWithParam<ModeCase> {};

TEST_P(FailingFiles, EveryFailedOperationEndsTheRunAndKeepsTheFiles) {
  const ModeCase& mode = GetParam();
  const WorldFileSet before = world_with_campaign();
  MemoryFiles whole_run(before);
  const RunOutcome completed = run_generator(mode.arguments, whole_run);
  ASSERT_EQ(completed.exit_code, 0) << completed.console;
  const std::vector<std::string> operations = whole_run.operations();
  ASSERT_FALSE(operations.empty());

  for (size_t i = 0; i < operations.size(); ++i) {
    const std::string& failed = operations[i];
    MemoryFiles files(before);
    files.fail_operation(i, EIO);
    const RunOutcome outcome = run_generator(mode.arguments, files);
    EXPECT_NE(outcome.exit_code, 0) << "failed: " << failed;
    EXPECT_FALSE(outcome.console.empty()) << "failed: " << failed;
    EXPECT_EQ(outcome.cause, file_of(failed) + ": Input/output error") << "failed: " << failed;
    for (const auto& [name, bytes] : before) {
      if (may_change(name, mode)) continue;
      EXPECT_TRUE(files.exists(name)) << name << " is gone; failed: " << failed;
      EXPECT_TRUE(files.content(name) == bytes) << name << " changed; failed: " << failed;
    }
    for (const auto& [name, bytes] : files.files()) {
      EXPECT_TRUE(before.count(name) != 0 || may_change(name, mode))
          << name << " appeared; failed: " << failed;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, FailingFiles,
    testing::Values(ModeCase{"Free", {kWorld, "-1", "11"}},
                    ModeCase{"NewCampaign", {kWorld, "-2", "7", kSampleCampaign}},
                    ModeCase{"Campaign", {kWorld, "-3", "11", kSampleCampaign}},
                    ModeCase{"Objective", {kWorld, "-4", "11", kSampleCampaign}},
                    ModeCase{"NoMission", {kWorld, "0", "11", kSampleCampaign}},
                    ModeCase{"Historical", {kWorld, "-5", "11"}}),
    [](const testing::TestParamInfo<ModeCase>& tested) { return std::string(tested.param.name); });

// A state write that fails once the mission file is in place puts the
// previous mission file back, so the front end never flies a mission the
// state does not know; the state stays as it was.
TEST(FailingFiles, AFailedStateWritePutsThePreviousMissionBack) {
  for (const char* mode : {"-3", "-4", "-5"}) {
    const WorldFileSet before = world_with_campaign();
    MemoryFiles probe(before);
    ASSERT_EQ(run_generator({kWorld, mode, "11", kSampleCampaign}, probe).exit_code, 0);
    size_t state_write = 0;
    while (probe.operations()[state_write].rfind("write in place", 0) != 0) ++state_write;
    MemoryFiles files(before);
    files.fail_operation(state_write, EIO);
    const RunOutcome outcome = run_generator({kWorld, mode, "11", kSampleCampaign}, files);
    EXPECT_EQ(outcome.exit_code, mode == std::string("-5") ? 1 : 2) << mode;
    EXPECT_EQ(outcome.console, mode == std::string("-5")
                                   ? "Could not open real mission file:EXITING\r\n"
                                   : "Error opening campaign file:EXITING\r\n")
        << mode;
    EXPECT_EQ(files.content("missions.qvr"), before.at("missions.qvr")) << mode;
  }
}

// A new campaign never starts with the losses of the one it replaces: when
// the losses file cannot be removed, the old campaign is put back with them.
TEST(FailingFiles, ALossesFileThatCannotBeRemovedKeepsTheOldCampaign) {
  const WorldFileSet before = world_with_campaign();
  const std::string losses = std::string(kWorld) + kSampleCampaign + ".exp";
  MemoryFiles probe(before);
  ASSERT_EQ(run_generator({kWorld, "-2", "7", kSampleCampaign}, probe).exit_code, 0);
  size_t removal = 0;
  while (probe.operations()[removal] != "remove " + losses) ++removal;
  MemoryFiles files(before);
  files.fail_operation(removal, EIO);
  const RunOutcome outcome = run_generator({kWorld, "-2", "7", kSampleCampaign}, files);
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.console, "Error opening campaign file:EXITING");
  EXPECT_EQ(outcome.cause, losses + ": Input/output error");
  const std::string campaign = std::string(kWorld) + kSampleCampaign + ".cmp";
  EXPECT_EQ(files.content(campaign), before.at(campaign));
  EXPECT_EQ(files.content(losses), before.at(losses));
}

}  // namespace

}  // namespace mg
