// The generator as a library: a run over any FileStore gives what the program
// gives, and a run leaves nothing behind in the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/directory_files.h"
#include "base/memory_files.h"
#include "driver/missiongen.h"
#include "support/sample_world.h"
#include "support/world_files.h"

namespace mg {

namespace {

// The restore copies ds.sav whatever its length, also across the reading
// chunks; the run then fails on the missing site file, after the restore.
TEST(RunGenerator, RestoresTheSavedMapAtEveryLength) {
  for (size_t length : {0, 1, 16383, 16384, 16385, 40000, 65535, 65536, 65537, 131073}) {
    TempDir dir;
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    dir.write("ds.sav", bytes);
    dir.write("ds.wld", std::string(70000, 'x'));
    DirectoryFiles files(dir.path());
    const RunOutcome outcome = run_generator({"ds", "-5", "1"}, files);
    EXPECT_EQ(outcome.console, "Bad World Specified --> ds") << length;
    EXPECT_EQ(dir.read("ds.wld"), bytes) << length;
  }
}

TEST(RunGenerator, ReportsTheFailureInsteadOfEndingTheProcess) {
  MemoryFiles files;
  const RunOutcome short_line = run_generator({"w", "-1"}, files);
  EXPECT_EQ(short_line.exit_code, 1);
  EXPECT_EQ(short_line.console, "Improper invocation");
  EXPECT_FALSE(short_line.key_wait);
  const RunOutcome no_map = run_generator({"w", "-1", "1"}, files);
  EXPECT_EQ(no_map.exit_code, 2);
  EXPECT_EQ(no_map.console, "Bad World Map Specified --> w");
  EXPECT_TRUE(no_map.key_wait);
  EXPECT_TRUE(files.files().empty());
}

// A mission refused for its primary's group names that site as data as well
// as in the console text; seed 1 makes site 2 the primary, and a run that
// ends otherwise names none.
TEST(RunGenerator, NamesThePrimaryItRefusesForItsGroup) {
  TempDir dir;
  WorldFiles world = small_free_world();
  world.write(dir, "w");
  DirectoryFiles files(dir.path());
  EXPECT_EQ(run_generator({"w", "-1", "1"}, files).refused_primary, -1);
  for (Site& site : world.sites) site.group = 7;
  world.write(dir, "w");
  const RunOutcome refused = run_generator({"w", "-1", "1"}, files);
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(refused.refused_primary, 2);
  EXPECT_EQ(run_generator({"w", "-1"}, files).refused_primary, -1);
}

// The same runs through a real directory and through memory leave the same
// files and say the same, so in-memory runs stand for the program's.
TEST(RunGenerator, MemoryFilesGiveWhatADirectoryGives) {
  const WorldFileSet world = sample_world("ds");
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"ds", "-1", "5"},
                                             {"ds", "-2", "5", kSampleCampaign},
                                             {"ds", "-5", "9"},
                                             {"ds", "-3", "2", "none"},
                                             {"nope", "-1", "1"}}) {
    TempDir dir;
    for (const auto& [name, bytes] : world) dir.write(name, bytes);
    DirectoryFiles directory(dir.path());
    const RunOutcome on_disk = run_generator(arguments, directory);
    MemoryFiles memory(world);
    const RunOutcome in_memory = run_generator(arguments, memory);
    EXPECT_EQ(in_memory.exit_code, on_disk.exit_code) << arguments[1];
    EXPECT_EQ(in_memory.console, on_disk.console) << arguments[1];
    WorldFileSet left;
    for (const std::string& name : dir.names()) left[name] = dir.read(name);
    EXPECT_EQ(memory.files(), left) << arguments[1];
  }
}

}  // namespace

}  // namespace mg
