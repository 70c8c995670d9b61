/*
 * Checks how a mission is built round a campaign objective, first by placing the objective alone,
 * then by making the whole mission. The tests fill the fixture's sites and, for whole missions,
 * its campaign lists, make the call, and then inspect the theatre, sites, lists and run log it
 * leaves. The generator's state is part of the result: placement and the two failing runs draw
 * nothing, while a finished mission draws twice.
 */
#include "campaign/objective_mission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/campaign_fixture.h"

namespace mg {

// Fields of the packed records are compared by value (+): the expectations
// would otherwise bind references to unaligned fields.
namespace {

// The objective is site 0 (group 2); the home base is at (300, 400).
class ObjectiveMissionTest : public MissionFixture {
 protected:
  void SetUp() override {
    std::vector<Site> sites = {make_site(40, 2), make_site(41, 2), make_site(42, 1)};
    // One positive and one negative offset show that both are added with their sign: column 3
    // gives x = 12288 + 100 = 12388, row 4 gives y = 16384 - 20 = 16364.
    sites[0].offset_x = 100;
    sites[0].offset_y = -20;
    set_up(sites, 300, 400);
  }

  int16_t place(const ListEntry& objective) {
    return place_objective_primary(objective, ranges_, sites_, theatre_);
  }
  // The mission with this objective.
  Status make_mission(const ListEntry& objective) {
    // Set before the call, which is handed the campaign as a whole and takes no separate
    // objective.
    campaign_.objective = objective;
    return make_objective_mission(kCampaignFile, ranges_, campaign_, {rng_, sites_, theatre_},
                                  run_log());
  }
};

TEST_F(ObjectiveMissionTest, PlacesTheObjectiveWithoutDrawing) {
  rng_.seed(6);
  EXPECT_EQ(place(list_entry(0, 3, 4)), 0);
  EXPECT_EQ(sites_[0].cell, 4 * 256 + 3);
  EXPECT_EQ(+theatre_.target_slots[0].site_index, 0);
  EXPECT_EQ(+theatre_.target_slots[0].fine_x, 3 * 4096 + 100);
  EXPECT_EQ(+theatre_.target_slots[0].fine_y, 4 * 4096 - 20);
  // Adding 16 before the shift rounds to the nearest 32 fine units: (12388 + 16) >> 5 = 387.
  EXPECT_EQ(+theatre_.waypoints[1].x, (3 * 4096 + 100 + 16) >> 5);
  EXPECT_EQ(+theatre_.map_points[1].y, (4 * 4096 - 20 + 16) >> 5);
  EXPECT_EQ(sites_[0].mark_bits, 0x6000);
  EXPECT_EQ(rng_.state(), 6u);
}

TEST_F(ObjectiveMissionTest, ObjectiveOutsideTheRangesOnlyGetsItsCell) {
  EXPECT_EQ(place(list_entry(0, 30, 40)), -1);
  // The cell is written even though placement fails, as row * 256 + column: 40 * 256 + 30 = 10270.
  EXPECT_EQ(sites_[0].cell, 40 * 256 + 30);
  EXPECT_EQ(sites_[0].mark_bits, 0);
  EXPECT_EQ(+theatre_.waypoints[1].fine_x, 0);
}

TEST_F(ObjectiveMissionTest, SecondaryAndTertiaryComeFromTheObjectivesGroup) {
  // The objective's own site at another cell is one of the two.
  store_lists(
      {{list_entry(2, 5, 5), list_entry(0, 6, 6)}, {list_entry(2, 7, 7)}, {list_entry(1, 8, 8)}},
      campaign_);
  rng_.seed(10);
  const Status status = make_mission(list_entry(0, 3, 4));
  EXPECT_TRUE(status.ok()) << status.failure().message;
  const int16_t secondary = theatre_.target_slots[1].site_index;
  const int16_t tertiary = theatre_.target_slots[2].site_index;
  EXPECT_EQ(secondary + tertiary, 1) << "sites 0 and 1, in either order";
  // An entry that is used becomes -1 so it cannot be picked again; the entry for site 2 stays,
  // being of group 1.
  EXPECT_EQ(campaign_.lists[0][1].site_index, -1);
  EXPECT_EQ(campaign_.lists[2][0].site_index, -1);
  EXPECT_EQ(campaign_.lists[0][0].site_index, 2);
  EXPECT_EQ(+theatre_.target_slots[0].base_index, 3);
  EXPECT_EQ(+theatre_.waypoints[0].fine_x, 300 * 32);
  EXPECT_EQ(+theatre_.waypoints[3].y, 400);
  EXPECT_EQ(files_.content("w.all"), "");
  Random probe;
  probe.seed(10);
  probe.draw();
  probe.draw();
  EXPECT_EQ(rng_.state(), probe.state()) << "one draw each for secondary and tertiary";
}

TEST_F(ObjectiveMissionTest, ObjectiveOutsideTheRangesEndsAfterOneAttempt) {
  // Both entries are of the objective's group, so the range is the sole reason for the failure.
  store_lists({{list_entry(1, 5, 5), list_entry(1, 6, 6)}}, campaign_);
  rng_.seed(10);
  expect_run_ends(make_mission(list_entry(0, 30, 40)),
                  "Bad Campaign File Specified --> wc.cmp: the objective, site 0 at column 30, "
                  "row 40, lies in no range, so its mission can never be made\r\n");
  EXPECT_EQ(files_.content("w.all"),
            "              pnum: 000000  stmp: 000040  x: 000030  y: 000040  "
            "Primary could not generate a base !!\r\n");
  EXPECT_EQ(rng_.state(), 10u);
}

TEST_F(ObjectiveMissionTest, TooFewTargetsOfTheGroupEnds) {
  // Just one entry counts: site 1. The -1 is already used and site 2 is of group 1.
  store_lists({{list_entry(1, 5, 5), list_entry(-1, 6, 6), list_entry(2, 7, 7)}}, campaign_);
  rng_.seed(10);
  expect_run_ends(make_mission(list_entry(0, 3, 4)),
                  "Bad Campaign File Specified --> wc.cmp: the objective, site 0 at column 3, row "
                  "4, has fewer than two usable targets of its group 2 left, so its mission can "
                  "never be made\r\n");
  EXPECT_EQ(rng_.state(), 10u);
  // The one usable entry is not used up by the failed attempt.
  EXPECT_EQ(campaign_.lists[0][0].site_index, 1);
}

}  // namespace

}  // namespace mg
