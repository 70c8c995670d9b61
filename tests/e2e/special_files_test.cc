// Names the run reads or writes taken by what is not a plain file: pipes and
// devices in place of inputs and outputs, links and directories planted where
// a careless run would put its temporary file, and files whose permission
// bits the run must keep.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/param_names.h"
#include "support/run_binary.h"
#include "support/sample_world.h"
#include "support/world_files.h"

namespace mg {

namespace {

constexpr const char* kWorld = "ds";

class SpecialFiles : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, bytes] : sample_world(kWorld)) dir_.write(name, bytes);
    ASSERT_EQ(run(-2).exit_code, 0);
  }

  WatchedRunResult run(int16_t mode) {
    RunOptions options;
    options.timeout_seconds = 5;
    return run_program_watched(dir_.path(), {kWorld, std::to_string(mode), "11", kSampleCampaign},
                               options);
  }

  TempDir dir_;
};

struct TakenName {
  const char* name;
  int16_t mode;
};

void PrintTo(const TakenName& taken, std::ostream* out) {
  *out << taken.name << ", mode " << taken.mode;
}

class NotAPlainFile : public SpecialFiles, public testing::WithParamInterface<TakenName> {};

// A pipe with no writer would block a run that opens it for reading, and a
// device would feed it endless bytes: both are taken as a missing file, at
// once, with the missing file's message. The run log is refused as one that
// cannot be created.
TEST_P(NotAPlainFile, EndsAtOnceAsAMissingFileWould) {
  const std::string name = GetParam().name;
  const int16_t mode = GetParam().mode;
  dir_.remove(name);
  std::string expected = "Error opening .all file:EXITING";
  if (name != "ds.all") expected = run(mode).console;
  for (const std::string kind : {"fifo", "device"}) {
    TempDir copy;
    for (const std::string& file : dir_.names()) copy.write(file, dir_.read(file));
    if (kind == "fifo") {
      ASSERT_EQ(mkfifo(copy.file(name).c_str(), 0644), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", copy.file(name));
    }
    RunOptions options;
    options.timeout_seconds = 5;
    const WatchedRunResult result = run_program_watched(
        copy.path(), {kWorld, std::to_string(mode), "11", kSampleCampaign}, options);
    EXPECT_FALSE(result.timed_out) << kind;
    EXPECT_EQ(result.console, expected) << kind;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, NotAPlainFile,
                         testing::Values(TakenName{"ds.dat", -1}, TakenName{"ds.wld", -1},
                                         TakenName{"ds.mis", -1}, TakenName{"ds.rng", -1},
                                         TakenName{"ds.rel", -5}, TakenName{"ds.sav", -5},
                                         TakenName{"balance.cmp", -2}, TakenName{"dsc.cmp", -3},
                                         TakenName{"dsc.exp", -3}, TakenName{"ds.all", -1}),
                         [](const auto& tested) { return param_name(tested.param.name); });

// Where a run of old put its temporary files: nothing planted there is
// followed, written or removed.
TEST_F(SpecialFiles, PlantedTemporaryNamesAreLeftAlone) {
  TempDir outside;
  outside.write("victim", "precious");
  for (const std::string name : {"missions.qvr.tmp", "dsc.cmp.tmp"}) {
    std::filesystem::create_symlink(outside.file("victim"), dir_.file(name));
  }
  dir_.make_directory("ds.wld.tmp");
  for (int16_t mode : {-1, -2, -5, -3}) {
    const WatchedRunResult result = run(mode);
    EXPECT_EQ(result.exit_code, 0) << mode << ": " << result.console;
  }
  EXPECT_EQ(outside.read("victim"), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.file("missions.qvr.tmp")));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.file("ds.wld.tmp")));
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.file("missions.qvr")));
}

struct PlantedLink {
  const char* name;
  int16_t mode;
  const char* console;
};

void PrintTo(const PlantedLink& planted, std::ostream* out) {
  *out << planted.name;
}

class PlantedLinks : public SpecialFiles, public testing::WithParamInterface<PlantedLink> {};

// The files a run writes in place are never written through a link to a
// file elsewhere: the link is refused as a file that may not be written,
// with that file's message, and the file it points to keeps its bytes.
TEST_P(PlantedLinks, AreRefusedAndNeverWrittenThrough) {
  const PlantedLink& planted = GetParam();
  TempDir outside;
  outside.write("victim", dir_.read(planted.name));
  dir_.remove(planted.name);
  std::filesystem::create_symlink(outside.file("victim"), dir_.file(planted.name));
  const std::string mission = dir_.read("missions.qvr");
  RunOptions options;
  options.timeout_seconds = 5;
  options.capture_errors = true;
  const WatchedRunResult result = run_program_watched(
      dir_.path(), {kWorld, std::to_string(planted.mode), "11", kSampleCampaign}, options);
  EXPECT_EQ(result.console, planted.console);
  EXPECT_NE(result.exit_code, 0);
  EXPECT_EQ(result.errors,
            "missiongen: " + std::string(planted.name) + ": Too many levels of symbolic links\n");
  EXPECT_TRUE(outside.read("victim") == dir_.read(planted.name)) << "the victim changed";
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.file(planted.name)));
  EXPECT_EQ(dir_.read("missions.qvr"), mission);
}

INSTANTIATE_TEST_SUITE_P(
    InPlace, PlantedLinks,
    testing::Values(PlantedLink{"ds.all", -1, "Error opening .all file:EXITING"},
                    PlantedLink{"dsc.cmp", -3, "Error opening campaign file:EXITING\r\n"},
                    PlantedLink{"ds.rel", -5, "Could not open real mission file:EXITING\r\n"}),
    [](const auto& tested) { return param_name(tested.param.name); });

mode_t mode_of(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// A replaced file keeps its permission bits; a new one gets the usual mode.
TEST_F(SpecialFiles, ReplacedFilesKeepTheirPermissions) {
  for (const std::string name : {"missions.qvr", "dsc.cmp", "ds.wld"}) {
    chmod(dir_.file(name).c_str(), 0640);
  }
  for (int16_t mode : {-1, -2, -5}) EXPECT_EQ(run(mode).exit_code, 0);
  for (const std::string name : {"missions.qvr", "dsc.cmp", "ds.wld"}) {
    EXPECT_EQ(mode_of(dir_.file(name)), 0640u) << name;
  }
  dir_.remove("missions.qvr");
  EXPECT_EQ(run(-1).exit_code, 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(mode_of(dir_.file("missions.qvr")), 0666u & ~mask);
}

// Where the run may give them (as root), a replaced file keeps its owner and
// group too, whether they differ from the run's or not.
TEST_F(SpecialFiles, ReplacedFilesKeepTheirOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const struct {
    const char* name;
    uid_t user;
    gid_t group;
  } cases[] = {{"missions.qvr", 4321, 4322}, {"dsc.cmp", 0, 4323}, {"ds.wld", 0, 0}};
  for (const auto& c : cases) ASSERT_EQ(chown(dir_.file(c.name).c_str(), c.user, c.group), 0);
  for (int16_t mode : {-1, -2, -5}) EXPECT_EQ(run(mode).exit_code, 0);
  for (const auto& c : cases) {
    struct stat info {};
    ASSERT_EQ(stat(dir_.file(c.name).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, c.user) << c.name;
    EXPECT_EQ(info.st_gid, c.group) << c.name;
  }
}

}  // namespace

}  // namespace mg
