#include "campaign/campaign_creation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.h"
#include "model/run_state.h"

namespace mg {

namespace {

std::vector<std::vector<ListEntry>> lists_of(const CampaignState& campaign) {
  std::vector<std::vector<ListEntry>> lists(11);
  for (int i = 0; i < 11; ++i) {
    lists[i].assign(campaign.lists[i], campaign.lists[i] + campaign.list_counts[i]);
  }
  return lists;
}

std::string describe(const std::vector<std::vector<ListEntry>>& lists) {
  std::string text;
  for (size_t i = 0; i < lists.size(); ++i) {
    text += "list " + std::to_string(i) + ":";
    for (const ListEntry& e : lists[i]) {
      text += " " + std::to_string(e.site_index) + "@" + std::to_string(e.cell_x) + "," +
              std::to_string(e.cell_y);
    }
    text += "\n";
  }
  return text;
}

TEST(SiteCategory, IsTheHighestOfTheLowFifteenBits) {
  const struct {
    uint16_t kind_bits;
    int16_t category;
  } cases[] = {{0x0000, 0},  {0x0001, 0},  {0x8000, 0},  {0x0003, 1},  {0x8004, 2},
               {0x0400, 10}, {0x07FF, 10}, {0x0800, 11}, {0x4000, 14}, {0xFFFF, 14}};
  for (const auto& c : cases) {
    EXPECT_EQ(site_category(c.kind_bits), c.category) << std::hex << c.kind_bits;
  }
}

// Small worlds written in code and loaded as a run of world "t" loads them.
class CreationTest : public testing::Test {
 protected:
  void load(const std::vector<Site>& sites, const MapFile& map, const RangeFile& ranges) {
    WorldFiles{theatre_file({map_point(0, 0)}), map, sites, ranges}.write(dir_, "t");
    state_ = load_world_state(dir_, "t");
  }
  void load(const CampaignWorld& w) {
    w.write(dir_, "t");
    state_ = load_world_state(dir_, "t");
  }

  CampaignBuild build() {
    RunState& s = *state_;
    return build_campaign_lists(scan_campaign_pairs(s.map, s.sites, s.ranges), s.ranges, s.rng,
                                s.sites, s.campaign);
  }
  Result<int16_t> create() {
    RunState& s = *state_;
    return create_campaign("t", scan_campaign_pairs(s.map, s.sites, s.ranges), s.ranges, s.rng,
                           s.sites, s.campaign);
  }
  std::vector<std::vector<ListEntry>> lists() const { return lists_of(state_->campaign); }
  // What check notes of range 0 before any draw.
  std::string range_0_problem() const {
    const RunState& s = *state_;
    return range_campaign_problem(scan_campaign_pairs(s.map, s.sites, s.ranges), s.sites, 0);
  }

  TempDir dir_;
  std::unique_ptr<RunState> state_;
};

TEST_F(CreationTest, ListsHoldEveryOtherPairOfTheRangeInScanOrder) {
  const CampaignWorld w = standard_campaign_world();
  load(w);
  state_->rng.seed(5);
  const CampaignBuild built = build();
  EXPECT_EQ(built.entries, 76);
  EXPECT_EQ(built.objective_site, 0);
  EXPECT_EQ(state_->sites[0].cell, 10 * 256 + 10);
  EXPECT_EQ(describe(lists()), describe(w.expected_lists()));
}

TEST_F(CreationTest, SharedCodePairsWithEachSiteInTableOrder) {
  RangeFile ranges;
  ranges.set(ranges.add(0, 0), 3, 0).set(0, 4, 0);
  load({make_site(40, 1, 0x8000), make_site(41, 1, 0x0001), make_site(41, 1, 0x0002)},
       MapFile().set(3, 0, 40).set(4, 0, 41), ranges);
  EXPECT_EQ(build().entries, 2);
  EXPECT_EQ(
      describe(lists()),
      describe({{list_entry(1, 4, 0)}, {list_entry(2, 4, 0)}, {}, {}, {}, {}, {}, {}, {}, {}, {}}));
}

TEST_F(CreationTest, ObjectiveSiteAtAnotherCellAndOtherCandidatesAreListed) {
  // Three candidate pairs: site 0 on two cells of one column, site 1 once;
  // whichever the draw picks, the other two are listed.
  RangeFile ranges;
  const int r = ranges.add(0, 1);
  ranges.set(r, 0, 0).set(r, 1, 0).set(r, 0, 1);
  load({make_site(40, 1, 0x8000), make_site(41, 1, 0x8004)},
       MapFile().set(0, 0, 40).set(1, 0, 41).set(0, 1, 40), ranges);
  const std::vector<ListEntry> candidates = {list_entry(0, 0, 0), list_entry(1, 1, 0),
                                             list_entry(0, 0, 1)};
  for (int n = 1; n <= 3; ++n) {
    state_->rng.seed(seed_with_draws([n](Random& random) { return random.draw() % 3 + 1 == n; }));
    const CampaignBuild built = build();
    EXPECT_EQ(built.entries, 2);
    const int16_t objective = built.objective_site;
    std::vector<std::vector<ListEntry>> expected(11);
    for (int i = 0; i < 3; ++i) {
      if (i + 1 != n) expected[candidates[i].site_index == 1 ? 2 : 0].push_back(candidates[i]);
    }
    EXPECT_EQ(objective, candidates[n - 1].site_index);
    EXPECT_EQ(state_->sites[objective].cell,
              candidates[n - 1].cell_y * 256 + candidates[n - 1].cell_x);
    EXPECT_EQ(describe(lists()), describe(expected)) << "objective " << n;
  }
}

TEST_F(CreationTest, CellsOfALowerRangeAreNotListed) {
  // Range 0 holds (1, 0); range 1 holds the objective, (1, 0) and (2, 0).
  RangeFile ranges;
  ranges.set(ranges.add(0, 0), 1, 0);
  ranges.set(ranges.add(0, 0), 0, 0).set(1, 1, 0).set(1, 2, 0);
  load({make_site(40, 1, 0x8000), make_site(41, 1)},
       MapFile().set(0, 0, 40).set(1, 0, 41).set(2, 0, 41).set(3, 0, 41), ranges);
  EXPECT_EQ(build().entries, 1);
  EXPECT_EQ(describe(lists()),
            describe({{list_entry(1, 2, 0)}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}));
}

TEST_F(CreationTest, NoRangesMeansNoCandidateAndNoDraw) {
  load({make_site(40, 1, 0x8000)}, MapFile().set(0, 0, 40), RangeFile());
  state_->rng.seed(3);
  state_->campaign.list_counts[4] = 9;
  const uint16_t cell = state_->sites[0].cell;
  const CampaignBuild built = build();
  EXPECT_EQ(built.entries, -1);
  EXPECT_EQ(built.objective_site, CampaignBuild().objective_site) << "no objective is named";
  EXPECT_EQ(state_->sites[0].cell, cell) << "no objective cell is written";
  EXPECT_EQ(state_->rng.state(), 3u);
  EXPECT_EQ(state_->campaign.list_counts[4], 0) << "the lists are emptied all the same";
}

TEST_F(CreationTest, HighMapBytesHoldNoSite) {
  RangeFile ranges;
  ranges.set(ranges.add(0, 0), 0, 0);
  load({make_site(40, 1, 0x8000)}, MapFile().set(0, 0, 0xA8), ranges);
  EXPECT_EQ(build().entries, -1);
}

// A range of one candidate and `further` more pairs of site 1, in rows
// first_row.. of columns 0 to 9.
void add_range(RangeFile& ranges, MapFile& map, int first_row, int further) {
  const int rows = further / 10 + 1;
  const int r = ranges.add(static_cast<uint8_t>(first_row), static_cast<uint8_t>(first_row + rows));
  ranges.set(r, 0, first_row);
  map.set(0, first_row, 40);
  for (int i = 0; i < further; ++i) {
    const int x = i % 10, y = first_row + 1 + i / 10;
    ranges.set(r, x, y);
    map.set(x, y, 41);
  }
}

TEST_F(CreationTest, BuildOf49IsRejectedAndTheNextDrawDecides) {
  RangeFile ranges;
  MapFile map;
  add_range(ranges, map, 0, 49);   // candidate 1: 49 further pairs
  add_range(ranges, map, 20, 50);  // candidate 2: 50 further pairs
  load({make_site(40, 1, 0x8000), make_site(41, 1)}, map, ranges);
  // Builds go on until a draw lands on the second candidate; the first two
  // draws of this seed land on the first.
  const uint16_t seed =
      seed_with_draws([](Random& r) { return r.draw() % 2 == 0 && r.draw() % 2 == 0; });
  Random probe;
  probe.seed(seed);
  while (probe.draw() % 2 + 1 != 2) {
  }
  state_->rng.seed(seed);
  state_->campaign.mission_number = 7;
  Result<int16_t> total = create();
  ASSERT_TRUE(total.ok()) << total.failure().message;
  EXPECT_EQ(total.value(), 50);
  EXPECT_EQ(state_->rng.state(), probe.state()) << "one draw per build";
  EXPECT_EQ(bytes_of(state_->campaign.objective), bytes_of(list_entry(0, 0, 20)));
  EXPECT_EQ(state_->campaign.list_counts[0], 50);
  EXPECT_EQ(state_->campaign.mission_number, 0);
}

struct Impossible {
  const char* name;
  std::vector<Site> sites;
  int further;  // pairs of site 1 beside the candidate
  std::string problem;
  bool before_first_draw;  // decided from the world alone, or only by the accepted build
};

class ImpossibleCreation : public CreationTest, public testing::WithParamInterface<Impossible> {};

TEST_P(ImpossibleCreation, EndsWithItsLine) {
  RangeFile ranges;
  MapFile map;
  add_range(ranges, map, 0, GetParam().further);
  load(GetParam().sites, map, ranges);
  state_->rng.seed(77);
  expect_run_ends(create().status(), "Bad World Specified --> t: no campaign can be created: " +
                                         GetParam().problem + "\r\n");
  EXPECT_EQ(state_->rng.state() == 77u, GetParam().before_first_draw);
  EXPECT_NE(range_0_problem(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, ImpossibleCreation,
    testing::Values(
        Impossible{"no_candidate",
                   {make_site(40, 1, 0x0001), make_site(41, 1)},
                   60,
                   "no objective candidate (kind bit 15) stands on a cell inside a range",
                   true},
        Impossible{"too_few_pairs",
                   {make_site(40, 1, 0x8000), make_site(41, 1)},
                   49,
                   "no range that holds an objective candidate holds 50 further targets",
                   true},
        Impossible{"category_without_a_list",
                   {make_site(40, 1, 0x8000), make_site(41, 1, 0x0800)},
                   60,
                   "the objective drawn in range 0 brings site 1 of category 11, and campaign "
                   "lists exist for categories 0 to 10 only",
                   false},
        Impossible{"list_overflow",
                   {make_site(40, 1, 0x8001), make_site(41, 1, 0x0000)},
                   101,
                   "the objective drawn in range 0 would put more than 100 targets of category 0 "
                   "into one campaign list",
                   false}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CreationTest, UnlistedCategoryOutsideTheAcceptedBuildIsHarmless) {
  // Range 0 holds a category 12 site with no list; range 1 makes the campaign
  // as always, whether range 0 is too small ever to be accepted (its builds
  // only count the site) or large enough but never drawn by the seed.
  struct Case {
    int range_0_pairs;
    bool draws_range_0_first;
  };
  for (const Case c : {Case{3, true}, Case{60, false}}) {
    RangeFile ranges;
    MapFile map;
    add_range(ranges, map, 0, c.range_0_pairs);
    add_range(ranges, map, 20, 55);
    ranges.set(0, 5, 0);
    map.set(5, 0, 42);
    load({make_site(40, 1, 0x8000), make_site(41, 1), make_site(42, 1, 0x1000)}, map, ranges);
    state_->rng.seed(
        seed_with_draws([c](Random& r) { return (r.draw() % 2 == 0) == c.draws_range_0_first; }));
    Result<int16_t> total = create();
    ASSERT_TRUE(total.ok()) << total.failure().message;
    EXPECT_EQ(total.value(), 55) << c.range_0_pairs;
    EXPECT_EQ(state_->campaign.objective.cell_y, 20) << c.range_0_pairs;
  }
}

TEST_F(CreationTest, FullListWithTheObjectiveOutOfItIsAccepted) {
  // 101 pairs of category 0 with the objective among them: list 0 gets 100.
  RangeFile ranges;
  MapFile map;
  add_range(ranges, map, 0, 100);
  load({make_site(40, 1, 0x8000), make_site(41, 1, 0x0000)}, map, ranges);
  EXPECT_EQ(range_0_problem(), "");
  Result<int16_t> total = create();
  ASSERT_TRUE(total.ok()) << total.failure().message;
  EXPECT_EQ(total.value(), 100);
  EXPECT_EQ(state_->campaign.list_counts[0], 100);
}

}  // namespace

}  // namespace mg
