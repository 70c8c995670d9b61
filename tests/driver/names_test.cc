// World and campaign names stand for files of the directory the run holds:
// a name that would reach another directory is refused before any file is
// opened; every other byte string stays a legal name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory_files.h"
#include "driver/missiongen.h"
#include "support/sample_world.h"

namespace mg {

namespace {

constexpr const char* kRefusal =
    ": a world or campaign name may not hold / or NUL, or be . or ..\r\n";

struct NameCase {
  std::vector<std::string> arguments;
  std::string shown;  // the refused name as the message gives it
};

TEST(Names, ANameThatLeavesTheDirectoryIsRefusedBeforeAnyFileIsOpened) {
  const std::vector<NameCase> cases = {
      {{"/", "-1", "3"}, "/"},
      {{"..", "-1", "3"}, ".."},
      {{".", "-1", "3"}, "."},
      {{"../other/ds", "-1", "3"}, "../other/ds"},
      {{"/abs/path/ds", "-5", "3"}, "/abs/path/ds"},
      {{"ds/", "-1", "3"}, "ds/"},
      {{std::string("d\0s", 3), "-1", "3"}, "d\\0s"},
      {{"ds", "-2", "1", "X/../../other/zz"}, "X/../../other/zz"},
      {{"ds", "-3", "1", ".."}, ".."},
      {{"ds", "7", "1", std::string("c\0", 2)}, "c\\0"},
  };
  for (const NameCase& c : cases) {
    MemoryFiles files(sample_world("ds"));
    const RunOutcome outcome = run_generator(c.arguments, files);
    EXPECT_EQ(outcome.exit_code, 1) << c.shown;
    EXPECT_EQ(outcome.console, "Improper name --> " + c.shown + kRefusal);
    EXPECT_FALSE(outcome.key_wait) << c.shown;
    EXPECT_TRUE(files.operations().empty()) << c.shown << " opened " << files.operations()[0];
  }
}

// Odd bytes that hold no slash and no NUL are names like any other: the run
// looks for their files (and finds none here).
TEST(Names, OddNamesWithoutSlashOrNulStayLegal) {
  for (const std::string name :
       {"-", " ", "...", ".ds", "ds.", "*", "\t", "\xc3\xa9", "a\\b", "~", "ds\n"}) {
    MemoryFiles files;
    const RunOutcome outcome = run_generator({name, "-1", "3"}, files);
    EXPECT_EQ(outcome.console, "Bad World Map Specified --> " + name) << name;
    MemoryFiles campaign_files(sample_world("ds"));
    const RunOutcome campaign = run_generator({"ds", "-3", "3", name}, campaign_files);
    EXPECT_EQ(campaign.console, "Error opening campaign file:EXITING\r\n") << name;
  }
}

}  // namespace

}  // namespace mg
