// The mission file of a completed free mission: never half written, and only
// for a primary with a row in the group table.
#include <gtest/gtest.h>

#include "e2e/fatal_case.h"
#include "support/build_kind.h"
#include "support/mission_bytes.h"
#include "support/run_binary.h"

namespace mg {

namespace {

void world_as(const TempDir& dir, const std::string& name) {
  small_free_world().write(dir, name);
}

TEST(MissionOutput, WorldNameBytes) {
  for (const WorldNameBytes& c : kWorldNameBytes) {
    TempDir dir;
    world_as(dir, c.name);
    ASSERT_EQ(run_missiongen(dir.path(), {c.name, "-1", "1"}).exit_code, 0) << c.name;
    const std::string mission = dir.read("missions.qvr");
    EXPECT_EQ(mission.substr(0, 2), c.at_0) << c.name;
    EXPECT_EQ(mission.substr(6, 4), c.at_6) << c.name;
    EXPECT_EQ(dir.read(std::string(c.name) + ".all"),
              "base: 000001  pnum: 000002  stmp: 000042  x: 000030  y: 000003  "
              "snum: 000001  stmp: 000041  x: 000020  y: 000002  "
              "tnum: 000000  stmp: 000040  x: 000010  y: 000001  seed: 000001\r\n");
  }
}

TEST(MissionOutput, AnOldMissionFileIsReplacedWhole) {
  TempDir dir;
  world_as(dir, "w");
  dir.write("missions.qvr", std::string(1000, 'o'));
  ASSERT_EQ(run_missiongen(dir.path(), {"w", "-1", "1"}).exit_code, 0);
  EXPECT_EQ(dir.read("missions.qvr").size(), 664u);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"missions.qvr", "w.all", "w.dat", "w.mis",
                                                   "w.rng", "w.wld"}));
}

// The run log keeps what the free mission wrote (here nothing: every site
// has a counting cell), without report or seed line.
TEST(MissionOutput, AMissionFileThatCannotBeWrittenLeavesNoTrace) {
  const std::vector<std::string> world = {"w.all", "w.dat", "w.mis", "w.rng", "w.wld"};
  auto blocked_by = [](const char* directory) {
    return [directory](const TempDir& dir) {
      world_as(dir, "w");
      dir.make_directory(directory);
    };
  };
  auto with = [&world](const char* name) {
    std::vector<std::string> names = world;
    names.insert(names.begin(), name);
    return names;
  };
  expect_fatal({"missions.qvr is a directory",
                blocked_by("missions.qvr"),
                {"w", "-1", "1"},
                "Error opening Missions.QVR:EXITING\r\n",
                2,
                true,
                with("missions.qvr")});
  // The mission file is written under a temporary name beside it first; in
  // a directory where nothing can be created that file cannot be.
  expect_fatal({"its temporary file cannot be created",
                [](const TempDir& dir) {
                  world_as(dir, "w");
                  dir.write("w.all", "");
                  make_directory_read_only(dir.path());
                },
                {"w", "-1", "1"},
                "Error opening Missions.QVR:EXITING\r\n",
                2,
                true,
                world},
               unprivileged());
  TempDir dir;
  blocked_by("missions.qvr")(dir);
  run_missiongen(dir.path(), {"w", "-1", "1"});
  EXPECT_EQ(dir.read("w.all"), "");
}

// Seed 1 makes site 2 the primary; groups 0 and 7 have no group table row.
TEST(MissionOutput, APrimaryOutsideTheGroupTableWritesNoMissionFile) {
  for (uint8_t group : {0, 7}) {
    TempDir dir;
    WorldFiles files = small_free_world();
    for (Site& site : files.sites) site.group = group;
    files.write(dir, "w");
    dir.write("missions.qvr", "old");
    const RunResult result = run_missiongen(dir.path(), {"w", "-1", "1"});
    EXPECT_EQ(result.console, "missions.qvr not written: the primary, site 2, has group " +
                                  std::to_string(group) + ", outside 1 to 6\r\n");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(dir.read("missions.qvr"), "old");
    EXPECT_EQ(dir.read("w.all"), "");
    if (kTerminalRuns) {
      EXPECT_TRUE(run_missiongen_with_key(dir.path(), {"w", "-1", "1"}).key_consumed);
    }
  }
}

}  // namespace

}  // namespace mg
