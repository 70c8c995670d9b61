// The driver's own fatal messages and the order in which a run touches its
// files.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/fatal_case.h"
#include "support/run_binary.h"

namespace mg {

namespace {

using Names = std::vector<std::string>;
// The files of the small world, kept in sorted order because they are compared with the sorted
// listing of the directory.
const Names kWorld = {"w.dat", "w.mis", "w.rng", "w.wld"};

// Works on its own copy of the first list and sorts again after appending: adding "w.all" to the
// world's files must put it before "w.dat" to match the listing.
Names with(Names names, const Names& more) {
  names.insert(names.end(), more.begin(), more.end());
  std::sort(names.begin(), names.end());
  return names;
}

void world_w(const TempDir& dir) {
  small_free_world().write(dir, "w");
}

// In these cases exit code 1 goes with no key wait and exit code 2 with one. The expected files
// also show how far a run came: w.all is absent when the map or the sites fail to load, and
// present when the ranges or the theatre data do.
TEST(DriverMessages, EachEndsTheRunWithItsBytesExitCodeAndKeyWait) {
  const std::string long_name(60, 'n');
  const FatalCase cases[] = {
      {"two arguments", world_w, {"w", "-1"}, "Improper invocation", 1, false, kWorld},
      {"two arguments in mode -5",
       [](const TempDir& dir) { dir.write("ds.sav", std::string(100, '\x28')); },
       {"ds", "-5"},
       "Improper invocation",
       1,
       false,
       {"ds.sav"}},
      {"no arguments", world_w, {}, "Improper invocation", 1, false, kWorld},
      {"a campaign mode without a campaign name",
       world_w,
       {"w", "-3", "1"},
       "Improper invocation",
       1,
       false,
       kWorld},
      {"a world name too long for a file name",
       world_w,
       {long_name, "-1", "1"},
       "Improper invocation",
       1,
       false,
       kWorld},
      {"mode -5 without ds.sav",
       world_w,
       {"w", "-5", "1"},
       "Could not ds.sav:EXITING\r\n",
       1,
       false,
       kWorld},
      {"mode -5 with ds.wld a directory",
       [](const TempDir& dir) {
         // The saved map has to exist here, or the run would end on the ds.sav message of the case
         // before. The directory then takes the name the map is to be restored to.
         world_w(dir);
         dir.write("ds.sav", "x");
         dir.make_directory("ds.wld");
       },
       {"w", "-5", "1"},
       "Could not ds.wld:EXITING\r\n",
       1,
       false,
       with(kWorld, {"ds.sav", "ds.wld"})},
      {"no world map",
       [](const TempDir& dir) {
         // No w.all is expected afterwards, since the run ends before it opens its log.
         world_w(dir);
         dir.remove("w.wld");
       },
       {"w", "-1", "1"},
       "Bad World Map Specified --> w",
       2,
       true,
       {"w.dat", "w.mis", "w.rng"}},
      {"a world map that is a directory",
       [](const TempDir& dir) {
         // The name is still there but cannot be read as a file. It must give the same message as
         // a missing map, and the listing stays that of the full world.
         world_w(dir);
         dir.remove("w.wld");
         dir.make_directory("w.wld");
       },
       {"w", "-1", "1"},
       "Bad World Map Specified --> w",
       2,
       true,
       kWorld},
      {"no site file",
       [](const TempDir& dir) {
         world_w(dir);
         dir.remove("w.mis");
       },
       {"w", "-1", "1"},
       "Bad World Specified --> w",
       2,
       true,
       {"w.dat", "w.rng", "w.wld"}},
      {"no range file",
       [](const TempDir& dir) {
         // By now the log has been opened, so w.all joins the expected files although no mission
         // was made.
         world_w(dir);
         dir.remove("w.rng");
       },
       {"w", "-1", "1"},
       "Bad Range File Specified --> w",
       2,
       true,
       {"w.all", "w.dat", "w.mis", "w.wld"}},
      {"the run log is a directory",
       [](const TempDir& dir) {
         // The world is otherwise complete, so the run gets past the map and the sites and stops
         // at the log itself.
         world_w(dir);
         dir.make_directory("w.all");
       },
       {"w", "-1", "1"},
       "Error opening .all file:EXITING",
       2,
       true,
       with(kWorld, {"w.all"})},
      {"no theatre data: no home base",
       [](const TempDir& dir) {
         // A missing theatre file is not reported as an open failure: it counts as zero map
         // points, and the message comes from the check that the one range of this world needs a
         // home base.
         world_w(dir);
         dir.remove("w.dat");
       },
       {"w", "-1", "1"},
       "Bad Theatre Data Specified --> w.dat: 0 map points cannot hold the home bases of 1 "
       "ranges\r\n",
       2,
       true,
       {"w.all", "w.mis", "w.rng", "w.wld"}},
  };
  // Each case runs twice, each time in a directory of its own, so no case sees the files of
  // another.
  for (const FatalCase& c : cases) expect_fatal(c);
}

// The world map and the site file are read before the run log is opened; the
// range file after it.
TEST(DriverMessages, TheRunLogIsReplacedOnlyOnceTheSitesAreLoaded) {
  struct Case {
    const char* missing;
    // What w.all holds after the run: "old" when it was never opened, empty when it was opened and
    // then nothing was logged.
    std::string run_log;
  };
  for (const Case& c : {Case{"w.wld", "old"}, Case{"w.mis", "old"}, Case{"w.rng", ""}}) {
    TempDir dir;
    world_w(dir);
    dir.remove(c.missing);
    // The old text is what tells an untouched log from an emptied one; without it both would read
    // as empty.
    dir.write("w.all", "old");
    EXPECT_EQ(run_missiongen(dir.path(), {"w", "-1", "1"}).exit_code, 2);
    EXPECT_EQ(dir.read("w.all"), c.run_log) << c.missing;
  }
}

// Help and the version are asked for with exactly one argument; every other
// short command line stays "Improper invocation", as front ends expect.
TEST(DriverMessages, HelpAndVersionAnswerOnlyAlone) {
  // One directory serves all the cases because none may write to it, which the last check
  // confirms.
  TempDir dir;
  struct Asked {
    std::vector<std::string> args;
    int exit_code;
    // For exit code 0 only the start of the output is compared, so the help text may go on after
    // its usage line; for exit code 1 this is the whole output.
    std::string starts_with;
  };
  const Asked cases[] = {
      {{"--help"}, 0, "usage: missiongen <world> <mode> <seed> [<campaign>]\n"},
      {{"-h"}, 0, "usage: missiongen <world> <mode> <seed> [<campaign>]\n"},
      {{"--version"}, 0, std::string("missiongen ") + MISSIONGEN_VERSION + "\n"},
      {{"--help", "-1"}, 1, "Improper invocation"},
      {{"--version", "-1"}, 1, "Improper invocation"},
      {{"--usage"}, 1, "Improper invocation"},
      {{"help"}, 1, "Improper invocation"},
  };
  for (const Asked& asked : cases) {
    const RunResult result = run_missiongen(dir.path(), asked.args);
    EXPECT_EQ(result.exit_code, asked.exit_code) << asked.args[0];
    // Taking a prefix from position 0 is valid even when the console is shorter than expected; the
    // comparison then simply fails.
    EXPECT_EQ(result.console.substr(0, asked.starts_with.size()), asked.starts_with)
        << asked.args[0];
    if (asked.exit_code == 1) {
      EXPECT_EQ(result.console, asked.starts_with);
    }
  }
  EXPECT_TRUE(dir.names().empty());
}

}  // namespace

}  // namespace mg
