/*
 * Checks how a campaign mission gets its three targets: a primary from a list that the rotation
 * makes due, then a secondary and a tertiary from the primary's group. Each pick strikes its entry
 * by setting the site index to -1, and writes the cell and the target into the shared sites and
 * theatre for the later steps. The order of random draws is part of the contract, so tests choose
 * seeds by the draws they give and compare the generator's state. The last tests run whole
 * missions, including failed attempts and a campaign with too few targets left.
 */
#include "campaign/campaign_mission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/campaign_fixture.h"

namespace mg {

// Fields of the packed records are compared by value (+): the expectations
// would otherwise bind references to unaligned fields.
namespace {

// Sites 0 to 2 in group 1, 3 and 4 in group 2; the home base is at (500, 600).
class CampaignMissionTest : public MissionFixture {
 protected:
  // Each site gets its own offsets inside a cell, so a position worked out from the wrong site
  // differs. Only site 1 has a nonzero aux_word, which changes the mark its site receives.
  void SetUp() override {
    std::vector<Site> sites = {make_site(40, 1), make_site(41, 1), make_site(42, 1),
                               make_site(43, 2), make_site(44, 2)};
    for (size_t i = 0; i < sites.size(); ++i) {
      sites[i].offset_x = static_cast<int16_t>(16 * i);
      sites[i].offset_y = static_cast<int16_t>(8 * i);
      sites[i].aux_word = static_cast<int16_t>(i == 1);
    }
    set_up(sites, 500, 600);
    // Has to follow set_up, which replaces the campaign. With a period of 1 each drawn list is due
    // at once, so a test that does not set periods need not count draws.
    for (int16_t& period : campaign_.balance) period = 1;
  }

  CampaignPrimary pick_primary() {
    return pick_campaign_primary(ranges_, campaign_, {rng_, sites_, theatre_});
  }
  bool pick_secondary(int16_t primary) {
    return pick_campaign_secondary(primary, campaign_, {rng_, sites_, theatre_});
  }
  bool pick_tertiary(int16_t primary) {
    return pick_campaign_tertiary(primary, campaign_, {rng_, sites_, theatre_});
  }
  // Creates the run log anew on each call, so its content afterwards belongs to this one attempt
  // at a mission.
  Status make_mission() {
    return make_campaign_mission(kCampaignFile, ranges_, campaign_, {rng_, sites_, theatre_},
                                 run_log());
  }
};

struct RotationCase {
  const char* name;
  std::vector<int> list_draws;                    // the lists the primary pick draws, in order
  std::vector<std::pair<int, int16_t>> periods;   // list, period; others 1
  std::vector<std::pair<int, int16_t>> counters;  // list, counter; others 0
  std::vector<int> lists_with_entries;            // one usable entry each
  int primary_list;
  std::vector<std::pair<int, int16_t>> counters_after;
};

class Rotation : public CampaignMissionTest, public testing::WithParamInterface<RotationCase> {};

// A draw adds one to the counter of the drawn list; when that reaches the period, the counter
// returns to 0 and the list is due. A list that is due but has no usable entry is passed over and
// another is drawn.
TEST_P(Rotation, ListComesDueOnEveryPeriodthDraw) {
  const RotationCase& c = GetParam();
  for (auto [list, period] : c.periods) campaign_.balance[list] = period;
  for (auto [list, counter] : c.counters) campaign_.rotation[list] = counter;
  for (int list : c.lists_with_entries) {
    campaign_.list_counts[list] = 1;
    // The cell is column list, row 0, so the packed value row * 256 + column equals the list
    // number and shows which list supplied the primary. The lists used lie below 10, inside the
    // columns of range 0.
    campaign_.lists[list][0] = list_entry(0, static_cast<uint8_t>(list), 0);
  }
  const uint16_t seed = seed_drawing_lists(c.list_draws);
  rng_.seed(seed);
  EXPECT_EQ(pick_primary().range, 0);
  EXPECT_EQ(campaign_.lists[c.primary_list][0].site_index, -1);
  EXPECT_EQ(sites_[0].cell, c.primary_list);
  for (auto [list, counter] : c.counters_after) {
    EXPECT_EQ(campaign_.rotation[list], counter) << "list " << list;
  }
  Random probe;
  probe.seed(seed);
  // Runs one step more than there are list draws, because picking the entry takes a draw even when
  // just one is usable.
  for (size_t i = 0; i <= c.list_draws.size(); ++i) probe.draw();
  EXPECT_EQ(rng_.state(), probe.state()) << "the list draws, then one entry draw";
}

// With period 8 and counter 6, the first draw gives 7 and is refused, the second gives 8 and is
// due. With period 3 and counter 2, the first draw makes the empty list due and sets it to 0, and
// the second draw takes it to 1.
INSTANTIATE_TEST_SUITE_P(
    Periods, Rotation,
    testing::Values(
        RotationCase{"period_1_is_due_on_every_draw", {3}, {}, {}, {3}, 3, {{3, 0}}},
        RotationCase{"period_8_counter_6_refuses_then_comes_due",
                     {5, 5},
                     {{5, 8}},
                     {{5, 6}},
                     {5},
                     5,
                     {{5, 0}}},
        RotationCase{"due_list_without_entries_is_spent", {2, 7}, {}, {}, {7}, 7, {{2, 0}, {7, 0}}},
        RotationCase{"empty_list_above_period_1_keeps_counting",
                     {2, 2, 7},
                     {{2, 3}},
                     {{2, 2}},
                     {7},
                     7,
                     {{2, 1}, {7, 0}}},
        RotationCase{"other_lists_count_their_own_draws",
                     {4, 9, 4},
                     {{4, 2}, {9, 5}},
                     {},
                     {4, 9},
                     4,
                     {{4, 0}, {9, 1}}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CampaignMissionTest, PrimaryIsTheNthUsableEntryOfTheList) {
  for (int n = 0; n < 2; ++n) {
    // Runs again by hand because the pick of the previous pass struck an entry and changed the
    // sites and theatre.
    SetUp();
    store_lists({{list_entry(-1, 1, 1), list_entry(1, 2, 3), list_entry(2, 4, 5)}}, campaign_);
    // The first draw selects list 0 out of 11, the second the nth of the 2 usable entries. The
    // struck entry at index 0 is not counted, so n = 0 means index 1.
    rng_.seed(seed_with_draws([n](Random& r) { return r.draw() % 11 == 0 && r.draw() % 2 == n; }));
    const CampaignPrimary pick = pick_primary();
    EXPECT_EQ(pick.range, 0);
    const int16_t primary = pick.site;
    const ListEntry& taken = campaign_.lists[0][1 + n];
    EXPECT_EQ(taken.site_index, -1);
    EXPECT_EQ(primary, 1 + n);
    EXPECT_EQ(+theatre_.target_slots[0].site_index, 1 + n);
    // Reads the cell from the entry after it was struck. For n = 0 that is column 2, row 3: 3 *
    // 256 + 2 = 770.
    EXPECT_EQ(sites_[primary].cell, taken.cell_y * 256 + taken.cell_x);
  }
}

TEST_F(CampaignMissionTest, PrimaryOutsideTheRangesOnlyGetsItsCell) {
  store_lists({{list_entry(2, 40, 50)}}, campaign_);
  rng_.seed(seed_drawing_lists({0}));
  // The 9 is a marker: a primary outside the ranges must not reach target slot 0. Its entry is
  // struck all the same, so it cannot be drawn again.
  theatre_.target_slots[0].site_index = 9;
  const CampaignPrimary pick = pick_primary();
  EXPECT_EQ(pick.range, -1);
  EXPECT_EQ(pick.site, 2);
  EXPECT_EQ(sites_[2].cell, 50 * 256 + 40);
  EXPECT_EQ(sites_[2].mark_bits, 0);
  EXPECT_EQ(+theatre_.target_slots[0].site_index, 9);
  EXPECT_EQ(campaign_.lists[0][0].site_index, -1);
}

TEST_F(CampaignMissionTest, GroupPickCountsInListOrderFromList0) {
  const std::vector<std::vector<ListEntry>> lists = {
      {list_entry(3, 0, 0), list_entry(1, 1, 0)},
      {},
      {list_entry(-1, 2, 0), list_entry(0, 3, 0), list_entry(4, 4, 0)},
      {},
      {list_entry(2, 5, 0), list_entry(1, 6, 0)}};
  // The four usable entries of group 1 in counting order. Site 1 appears in two lists, and each
  // appearance counts as a target of its own.
  const std::vector<ListEntry> group_1 = {lists[0][1], lists[2][1], lists[4][0], lists[4][1]};
  for (int n = 0; n < 4; ++n) {
    SetUp();
    store_lists(lists, campaign_);
    rng_.seed(seed_with_draws([n](Random& r) { return r.draw() % 4 == n; }));
    EXPECT_TRUE(pick_secondary(0));
    const int16_t secondary = theatre_.target_slots[1].site_index;
    EXPECT_EQ(secondary, group_1[n].site_index);
    EXPECT_EQ(sites_[secondary].cell, group_1[n].cell_x);
    // A cell is 4096 fine units wide and the site's own offset is added: for n = 2, site 2 in
    // column 5 gives 5 * 4096 + 32 = 20512.
    EXPECT_EQ(+theatre_.waypoints[2].fine_x, group_1[n].cell_x * 4096 + 16 * secondary);
    EXPECT_EQ(+theatre_.map_points[2].x, theatre_.waypoints[2].x);
    int usable = 0;
    for (int i = 0; i < 11; ++i) {
      for (int j = 0; j < campaign_.list_counts[i]; ++j)
        usable += campaign_.lists[i][j].site_index >= 0;
    }
    // Six entries were usable before the pick, across both groups. Site 1's other entry must
    // survive when one of its two is taken.
    EXPECT_EQ(usable, 5) << "the taken entry is struck";
  }
}

TEST_F(CampaignMissionTest, SecondaryNeedsTwoAndTertiaryOne) {
  // Group 1 has a single usable entry, since site 3 belongs to group 2. A secondary is refused
  // here because no entry would remain for the tertiary, and the refusal must neither draw nor
  // strike.
  store_lists({{list_entry(3, 0, 0), list_entry(1, 1, 0)}}, campaign_);
  rng_.seed(21);
  theatre_.target_slots[1].site_index = -1;
  EXPECT_FALSE(pick_secondary(0));
  EXPECT_EQ(+theatre_.target_slots[1].site_index, -1) << "slot 1 is left as it was";
  EXPECT_EQ(rng_.state(), 21u) << "no draw";
  EXPECT_EQ(campaign_.lists[0][1].site_index, 1);
  EXPECT_TRUE(pick_tertiary(0));
  EXPECT_EQ(+theatre_.target_slots[2].site_index, 1);
  EXPECT_EQ(+theatre_.target_slots[2].fine_x, 4096 + 16);
  EXPECT_EQ(sites_[1].mark_bits, 0x4000) << "aux_word is not 0";
  EXPECT_FALSE(pick_tertiary(0));
}

TEST_F(CampaignMissionTest, TwoUsableEntriesMakeSecondaryAndTertiary) {
  store_lists({{list_entry(1, 1, 0)}, {list_entry(2, 2, 0)}}, campaign_);
  rng_.seed(5);
  ASSERT_TRUE(pick_secondary(0));
  ASSERT_TRUE(pick_tertiary(0));
  // The sum 1 + 2 holds whichever entry is drawn first, so the test does not depend on the order
  // the seed gives.
  EXPECT_EQ(+theatre_.target_slots[1].site_index + theatre_.target_slots[2].site_index, 3);
}

struct CompletionCase {
  const char* name;
  std::vector<std::vector<ListEntry>> lists;
  bool can_complete;
};

class Completion : public CampaignMissionTest,
                   public testing::WithParamInterface<CompletionCase> {};

TEST_P(Completion, NeedsAnEntryInARangeWithTwoMoreOfItsGroup) {
  store_lists(GetParam().lists, campaign_);
  EXPECT_EQ(campaign_can_complete(campaign_, sites_, ranges_), GetParam().can_complete);
}

// The two further entries need only share the group, not the range, as the last case shows. Four
// entries split two and two between groups do not add up to a mission.
INSTANTIATE_TEST_SUITE_P(
    Lists, Completion,
    testing::Values(
        CompletionCase{"no_entries", {}, false},
        CompletionCase{"all_struck", {{list_entry(-1, 0, 0), list_entry(-1, 1, 0)}}, false},
        CompletionCase{"group_of_two", {{list_entry(0, 0, 0), list_entry(1, 1, 0)}}, false},
        CompletionCase{"group_of_three_outside_the_range",
                       {{list_entry(0, 20, 0), list_entry(1, 21, 0), list_entry(2, 22, 0)}},
                       false},
        CompletionCase{
            "two_groups_short_of_three",
            {{list_entry(0, 0, 0), list_entry(1, 1, 0), list_entry(3, 2, 0), list_entry(4, 3, 0)}},
            false},
        CompletionCase{"one_of_three_in_the_range",
                       {{list_entry(0, 20, 0)}, {list_entry(1, 21, 0)}, {list_entry(2, 2, 0)}},
                       true}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CampaignMissionTest, PrimaryOutsideTheRangesIsLoggedAndTheNextAttemptCompletes) {
  // List 0's only entry lies outside the ranges; list 1 completes a mission.
  store_lists(
      {{list_entry(1, 40, 50)}, {list_entry(0, 1, 1), list_entry(1, 2, 2), list_entry(2, 3, 3)}},
      campaign_);
  // Fixes only the first list draw. Later draws may land on empty lists, which are passed over
  // until list 1 comes up.
  rng_.seed(seed_drawing_lists({0}));
  const Status status = make_mission();
  EXPECT_TRUE(status.ok()) << status.failure().message;
  EXPECT_EQ(files_.content("w.all"),
            "              pnum: 000001  stmp: 000041  x: 000040  y: 000050  "
            "Primary could not generate a base !!\r\n");
  // Striking leaves the count alone, so entries keep their positions in the list.
  EXPECT_EQ(campaign_.list_counts[1], 3);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(campaign_.lists[1][j].site_index, -1);
  EXPECT_EQ(+theatre_.target_slots[0].base_index, 3);
  EXPECT_EQ(+theatre_.target_slots[1].base_index, 3);
  // The route starts and ends at the home base, map point 3. One map unit is 32 fine units, so 500
  // becomes 16000.
  EXPECT_EQ(+theatre_.waypoints[0].fine_x, 500 * 32);
  EXPECT_EQ(+theatre_.waypoints[3].fine_y, 600 * 32);
}

TEST_F(CampaignMissionTest, ExhaustedCampaignEndsBeforeAnyDraw) {
  // Two entries of group 1 and one of group 2 leave both groups short of three. The check comes
  // before the first pick, so the generator must still hold its seed.
  store_lists({{list_entry(0, 0, 0), list_entry(1, 1, 0), list_entry(3, 2, 0)}}, campaign_);
  rng_.seed(8);
  expect_run_ends(make_mission(),
                  "Bad Campaign File Specified --> wc.cmp: the campaign is exhausted: no usable "
                  "target is left in a range together with two more usable targets of its "
                  "group\r\n");
  EXPECT_EQ(rng_.state(), 8u);
}

TEST_F(CampaignMissionTest, CampaignThatRunsOutAfterAFailedAttemptEnds) {
  // The group can complete only with site 0 as the primary; the first attempt
  // takes site 1, outside the ranges, and leaves too few entries.
  store_lists({{list_entry(0, 1, 1), list_entry(1, 40, 40), list_entry(2, 41, 41)}}, campaign_);
  rng_.seed(seed_with_draws([](Random& r) {
    // Passes over draws of the ten empty lists, however many come first, since each of them is due
    // at once and has nothing to give.
    while (r.draw() % 11 != 0) {
    }
    // Takes the second of three usable entries, site 1 at column 40. That leaves two in the group,
    // one fewer than a mission needs, so the next check ends the run with the first failure
    // already logged.
    return r.draw() % 3 == 1;
  }));
  const Status status = make_mission();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.failure().exit_code, 2);
  EXPECT_NE(status.failure().message.find("the campaign is exhausted"), std::string::npos);
  EXPECT_EQ(files_.content("w.all"),
            "              pnum: 000001  stmp: 000041  x: 000040  y: 000040  "
            "Primary could not generate a base !!\r\n");
}

}  // namespace

}  // namespace mg
