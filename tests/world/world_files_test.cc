/*
 * Pins down the naming rules for worlds and campaigns, the set of files a run may touch, the
 * restore of the saved map and the reading of a world's files. The naming tests are tables of
 * inputs and expected answers. The file tests build their contents in memory, so a missing file is
 * simply one left out of the list, and they check both the reported status and what was left
 * behind.
 */
#include "world/world_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/memory_files.h"
#include "support/world_files.h"

namespace mg {

namespace {

struct NameCase {
  const char* label;
  std::string world;
  NameFault fault;
  bool names_files;  // what missionkit's verbs take
};

class WorldNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(WorldNameTest, FollowsTheOneRule) {
  const NameCase& c = GetParam();
  EXPECT_EQ(world_name_fault(c.world), c.fault);
  EXPECT_EQ(is_world_name(c.world), c.names_files);
}

// A name of 59 characters passes and one of 60 does not. Sixty slashes are reported as too long,
// which fixes the order of the checks: length before characters. The empty name has no fault and
// still is no world name, so the two functions are not plain opposites. The NUL case gives its
// length, as the literal alone would end at "a".
INSTANTIATE_TEST_SUITE_P(
    Names, WorldNameTest,
    testing::Values(NameCase{"plain", "ds", NameFault::kNone, true},
                    NameCase{"blank_inside", "a b", NameFault::kNone, true},
                    NameCase{"empty", "", NameFault::kNone, false},
                    NameCase{"longest", std::string(59, 'w'), NameFault::kNone, true},
                    NameCase{"one_too_long", std::string(60, 'w'), NameFault::kTooLong, false},
                    NameCase{"too_long_with_slash", std::string(60, '/'), NameFault::kTooLong,
                             false},
                    NameCase{"slash", "a/b", NameFault::kNotAFileName, false},
                    NameCase{"nul", std::string("a\0b", 3), NameFault::kNotAFileName, false},
                    NameCase{"dot", ".", NameFault::kNotAFileName, false},
                    NameCase{"dot_dot", "..", NameFault::kNotAFileName, false},
                    NameCase{"three_dots", "...", NameFault::kNone, true}),
    [](const testing::TestParamInfo<NameCase>& name) { return name.param.label; });

// World and campaign share the 59 characters that a world name may fill alone: 50 and 9 pass, 50
// and 10 do not.
TEST(CampaignNameTest, FitsBesideItsWorld) {
  EXPECT_EQ(campaign_name_fault("ds", "c"), NameFault::kNone);
  EXPECT_EQ(campaign_name_fault(std::string(50, 'w'), std::string(9, 'c')), NameFault::kNone);
  EXPECT_EQ(campaign_name_fault(std::string(50, 'w'), std::string(10, 'c')), NameFault::kTooLong);
  EXPECT_EQ(campaign_name_fault("ds", "x/y"), NameFault::kNotAFileName);
  EXPECT_EQ(campaign_name_fault("ds", ".."), NameFault::kNotAFileName);
}

TEST(CampaignOfFileTest, TellsTheCampaignAFileBelongsTo) {
  // The campaign is what stands between the world's name and the extension, and it may not be
  // empty. World "d" therefore reads "dsc.cmp" as campaign "sc", while "balance.cmp" is no
  // campaign "ance" of world "bal".
  const struct {
    const char* world;
    const char* file;
    std::optional<std::string> campaign;
  } cases[] = {
      {"ds", "dsc.cmp", "c"},
      {"ds", "dswar.exp", "war"},
      {"ds", "ds.cmp", std::nullopt},
      {"ds", "dsc.dat", std::nullopt},
      {"ds", "wc.cmp", std::nullopt},
      {"bal", "balance.cmp", std::nullopt},
      {"ds", "balance.cmp", std::nullopt},
      {"d", "dsc.cmp", "sc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(campaign_of_file(c.world, c.file), c.campaign) << c.world << " " << c.file;
  }
}

TEST(NamesARunMayTouchTest, AreTheWorldsFilesAndEachCampaignsPair) {
  const std::vector<std::string> expected = {"balance.cmp", "ds.sav", "ds.wld", "missions.qvr",
                                             "w.all",       "w.dat",  "w.mis",  "w.rel",
                                             "w.rng",       "w.wld",  "wa.cmp", "wa.exp"};
  // The empty campaign adds no pair of its own, and the names are expected in sorted order.
  EXPECT_EQ(names_a_run_may_touch("w", {"a", ""}), expected);
}

TEST(RestoreSavedMapTest, CopiesTheSavedMapOrNamesTheMissingOne) {
  MemoryFiles with_saved(MemoryFiles::Contents{{"ds.sav", "saved"}, {"ds.wld", "old"}});
  ASSERT_TRUE(restore_saved_map(with_saved).ok());
  EXPECT_EQ(with_saved.content("ds.wld"), "saved");

  MemoryFiles without(MemoryFiles::Contents{{"ds.wld", "old"}});
  const Status restored = restore_saved_map(without);
  // An assertion that stops the test, since the lines below read the failure.
  ASSERT_FALSE(restored.ok());
  EXPECT_EQ(restored.failure().message, "Could not ds.sav:EXITING\r\n");
  EXPECT_EQ(restored.failure().exit_code, 1);
  // A failed restore must leave the old map as it was.
  EXPECT_EQ(without.content("ds.wld"), "old");
}

TEST(FliesOnSavedMapTest, OnlyTheWorldWhoseMapTheRestoreReplaces) {
  EXPECT_TRUE(flies_on_saved_map("ds"));
  EXPECT_FALSE(flies_on_saved_map("w"));
}

TEST(ReadEachWorldFileTest, ReadsEveryFilePastOneThatFails) {
  // A theatre whose map point count (-1) is outside the table, no map, and
  // two sites after them.
  MemoryFiles files(MemoryFiles::Contents{
      {"w.dat", with_word(theatre_file({}), 0, -1)},
      {"w.mis", site_file({make_site(40, 1), make_site(41, 1)})},
  });
  RunState state;
  const WorldFileReads reads =
      read_each_world_file(files, {"w.dat", "w.wld", "w.mis", "w.rng"}, state);
  // The theatre opens and is refused for its content, while the absent map and ranges are not
  // found, so the codes differ.
  EXPECT_EQ(reads.theatre.code(), Code::kBadData);
  EXPECT_EQ(reads.map.code(), Code::kNotFound);
  EXPECT_TRUE(reads.sites.ok());
  // The sites reach the state although the two files before them failed.
  EXPECT_EQ(state.sites.count, 2);
  EXPECT_EQ(reads.ranges.code(), Code::kNotFound);
}

}  // namespace

}  // namespace mg
