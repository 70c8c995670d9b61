// Faults from outside the data: names the run must write taken by
// directories, writes that fail part-way under a file-size limit, and files
// and directories that permission bits keep from being written. Each run must
// give its message and exit code, leave every file whole (the old one or a
// complete new one) and keep the promises of support/run_outcome.h.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"
#include "support/run_outcome.h"
#include "support/sample_world.h"
#include "support/world_files.h"

namespace mg {

namespace {

constexpr const char* kWorld = "w";
constexpr const char* kMissionFailure = "Error opening Missions.QVR:EXITING\r\n";
constexpr const char* kCreationFailure = "Error opening campaign file:EXITING";
constexpr const char* kCampaignRunFailure = "Error opening campaign file:EXITING\r\n";
constexpr const char* kRestoreFailure = "Could not ds.wld:EXITING\r\n";
constexpr const char* kNoPermissionBits = "nothing here shows what permission bits stop: ";

class FaultInjection : public ::testing::Test {
 protected:
  // The sample world with a campaign made by the generator and, since making
  // it removes the losses file, the losses file again.
  void SetUp() override {
    const WorldFileSet files = sample_world(kWorld);
    for (const auto& [name, bytes] : files) dir_.write(name, bytes);
    const RunResult created = run_missiongen(dir_.path(), {kWorld, "-2", "3", kSampleCampaign});
    ASSERT_EQ(created.exit_code, 0) << created.console;
    dir_.write("wc.exp", files.at("wc.exp"));
  }

  // A run that must end with the message and the exit code, and keep every
  // promise of a run.
  void expect_run(int16_t mode, const RunOptions& options, const std::string& message,
                  int exit_code) {
    const DirectorySnapshot before = snapshot_directory(dir_.path());
    const WatchedRunResult result = run_program_watched(
        dir_.path(), {kWorld, std::to_string(mode), "1", kSampleCampaign}, options);
    ASSERT_NE(result.exit_code, 126) << "the run could not drop to an unprivileged user";
    ASSERT_NE(result.exit_code, 127) << "the binary could not be started";
    EXPECT_EQ(result.console, message);
    EXPECT_EQ(result.exit_code, exit_code);
    EXPECT_EQ(result.signal, 0);
    const RunInvocation invocation{kWorld, mode, kSampleCampaign};
    for (const std::string& broken :
         broken_promises(invocation, before, snapshot_directory(dir_.path()), result.exit_code,
                         result.console)) {
      ADD_FAILURE() << broken;
    }
  }

  void replace_by_directory(const std::string& name) {
    std::filesystem::remove(dir_.file(name));
    std::filesystem::create_directory(dir_.file(name));
    dir_.write(name + "/keep", "kept");
  }

  TempDir dir_;
};

struct BlockedName {
  const char* label;
  const char* name;  // a directory stands where the run writes this file
  int16_t mode;
  const char* message;
  int exit_code;
};

void PrintTo(const BlockedName& param, std::ostream* out) {
  *out << param.name << ", mode " << param.mode;
}

class NameTakenByDirectory : public FaultInjection,
                             public ::testing::WithParamInterface<BlockedName> {};

TEST_P(NameTakenByDirectory, GivesItsMessageAndLeavesEveryFileWhole) {
  const BlockedName& param = GetParam();
  replace_by_directory(param.name);
  expect_run(param.mode, {}, param.message, param.exit_code);
  EXPECT_EQ(dir_.read(std::string(param.name) + "/keep"), "kept");
}

constexpr const char* kRunLogFailure = "Error opening .all file:EXITING";

INSTANTIATE_TEST_SUITE_P(
    Names, NameTakenByDirectory,
    ::testing::Values(BlockedName{"RunLog", "w.all", -1, kRunLogFailure, 2},
                      BlockedName{"MissionFile", "missions.qvr", -1, kMissionFailure, 2},
                      BlockedName{"MissionFileOfACampaignRun", "missions.qvr", -3, kMissionFailure,
                                  2},
                      BlockedName{"RestoredMap", "ds.wld", -5, kRestoreFailure, 1},
                      BlockedName{"CampaignFileOfARun", "wc.cmp", -3, kCampaignRunFailure, 2},
                      BlockedName{"CampaignFileOfACreation", "wc.cmp", -2, kCreationFailure, 2}),
    [](const ::testing::TestParamInfo<BlockedName>& instance) { return instance.param.label; });

struct SizeLimit {
  const char* label;
  long limit;  // bytes a file may grow to
  int16_t mode;
  const char* message;
  int exit_code;
  const char* saved_map;  // ds.sav, or nullptr for the sample world's
};

void PrintTo(const SizeLimit& param, std::ostream* out) {
  *out << param.limit << " bytes, mode " << param.mode;
}

class WritesFailPartWay : public FaultInjection, public ::testing::WithParamInterface<SizeLimit> {};

TEST_P(WritesFailPartWay, GiveTheirMessageAndLeaveTheOldFiles) {
  const SizeLimit& param = GetParam();
  if (param.saved_map != nullptr) {
    dir_.write("ds.sav", param.saved_map);
    dir_.write("ds.wld", "the map before the restore");
  }
  RunOptions options;
  options.file_size_limit = param.limit;
  expect_run(param.mode, options, param.message, param.exit_code);
}

constexpr const char* kNoMessage = "";

INSTANTIATE_TEST_SUITE_P(
    Limits, WritesFailPartWay,
    ::testing::Values(SizeLimit{"FreeMission", 300, -1, kMissionFailure, 2, nullptr},
                      SizeLimit{"NothingCanBeWritten", 0, -1, kMissionFailure, 2, nullptr},
                      SizeLimit{"HistoricalMission", 600, -5, kMissionFailure, 2, nullptr},
                      SizeLimit{"CampaignMission", 300, -3, kMissionFailure, 2, nullptr},
                      SizeLimit{"ObjectiveMission", 300, -4, kMissionFailure, 2, nullptr},
                      SizeLimit{"CampaignCreation", 300, -2, kCreationFailure, 2, nullptr},
                      SizeLimit{"RestoredMap", 1, -5, kRestoreFailure, 1, "ab"},
                      SizeLimit{"RoomForEveryFile", 700, -3, kNoMessage, 0, nullptr}),
    [](const ::testing::TestParamInfo<SizeLimit>& instance) { return instance.param.label; });

struct ReadOnly {
  const char* label;
  const char* name;  // the file made read-only; nullptr: the directory
  int16_t mode;
  const char* message;
  int exit_code;
};

void PrintTo(const ReadOnly& param, std::ostream* out) {
  *out << (param.name == nullptr ? "the directory" : param.name) << ", mode " << param.mode;
}

// Permission bits do not stop root, so these runs are unprivileged (see
// support/run_binary.h): every file is writable by all but the one made
// read-only.
class ReadOnlyFiles : public FaultInjection, public ::testing::WithParamInterface<ReadOnly> {
 protected:
  void SetUp() override {
    const std::string why_not = why_no_unprivileged_run();
    if (!why_not.empty()) GTEST_SKIP() << kNoPermissionBits << why_not;
    FaultInjection::SetUp();
  }

  void make_read_only(const char* name) {
    if (name == nullptr) {
      std::filesystem::remove(dir_.file("w.all"));  // nothing at all can be created
      make_directory_read_only(dir_.path());
    } else {
      for (const std::string& file : dir_.names()) chmod(dir_.file(file).c_str(), 0666);
      chmod(dir_.path().c_str(), 0777);
      chmod(dir_.file(name).c_str(), 0444);
    }
  }
};

TEST_P(ReadOnlyFiles, AreLeftAsTheyWere) {
  const ReadOnly& param = GetParam();
  dir_.write("ds.wld", "the map before the restore");
  make_read_only(param.name);
  expect_run(param.mode, unprivileged(), param.message, param.exit_code);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadOnlyFiles,
    ::testing::Values(ReadOnly{"Directory", nullptr, -1, kRunLogFailure, 2},
                      ReadOnly{"MissionFile", "missions.qvr", -1, kMissionFailure, 2},
                      ReadOnly{"CampaignFileOfARun", "wc.cmp", -3, kCampaignRunFailure, 2},
                      ReadOnly{"CampaignFileOfACreation", "wc.cmp", -2, kCreationFailure, 2},
                      ReadOnly{"RestoredMap", "ds.wld", -5, kRestoreFailure, 1},
                      ReadOnly{"RealMissionFile", "w.rel", -5,
                               "Could not open real mission file:EXITING\r\n", 1}),
    [](const ::testing::TestParamInfo<ReadOnly>& instance) { return instance.param.label; });

// With its run log in place, a read-only directory still stops the mission
// file: its temporary file cannot be created beside it.
TEST_F(FaultInjection, ReadOnlyDirectoryWithARunLogKeepsTheOldMissionFile) {
  const std::string why_not = why_no_unprivileged_run();
  if (!why_not.empty()) GTEST_SKIP() << kNoPermissionBits << why_not;
  dir_.write("w.all", "");
  make_directory_read_only(dir_.path());
  expect_run(-1, unprivileged(), kMissionFailure, 2);
}

// Each replaced file is written under a new temporary name beside it, so
// only a directory in which nothing can be created keeps the temporary from
// being made; the run log is already there.
class TemporaryCannotBeCreated : public FaultInjection,
                                 public ::testing::WithParamInterface<BlockedName> {};

TEST_P(TemporaryCannotBeCreated, GivesItsMessageAndLeavesEveryFileWhole) {
  const BlockedName& param = GetParam();
  dir_.write("w.all", "");
  make_directory_read_only(dir_.path());
  expect_run(param.mode, unprivileged(), param.message, param.exit_code);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TemporaryCannotBeCreated,
    ::testing::Values(BlockedName{"MissionTemporary", "missions.qvr", -3, kMissionFailure, 2},
                      BlockedName{"CampaignTemporary", "wc.cmp", -2, kCreationFailure, 2}),
    [](const ::testing::TestParamInfo<BlockedName>& instance) { return instance.param.label; });

// Writing ds.wld in place through a link to ds.sav would empty the saved map
// before it is read; the copy goes beside ds.wld and replaces the link.
TEST_F(FaultInjection, RestoreThroughALinkToTheSavedMapKeepsTheSavedMap) {
  const std::string saved = "the saved map";
  dir_.write("ds.sav", saved);
  std::filesystem::create_symlink("ds.sav", dir_.file("ds.wld"));
  expect_run(-5, {}, kNoMessage, 0);
  EXPECT_EQ(dir_.read("ds.sav"), saved);
  EXPECT_EQ(dir_.read("ds.wld"), saved);
}

}  // namespace

}  // namespace mg
