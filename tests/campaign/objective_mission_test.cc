#include "campaign/objective_mission.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/world_store.h"
#include "support/campaign_world.h"
#include "support/fatal_trap.h"

// Fields of the packed records are compared by value (+): the expectations
// would otherwise bind references to unaligned fields.
namespace {

// The objective is site 0 (group 2); range 0 holds columns 0 to 9 of rows 0
// to 9 and its home base is map point 3.
class ObjectiveMissionTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<Site> sites = {make_site(40, 2), make_site(41, 2), make_site(42, 1)};
    sites[0].offset_x = 100;
    sites[0].offset_y = -20;
    store_sites(sites);
    RangeFile ranges;
    ranges.set_block(ranges.add(0, 9), 0, 0, 9, 9);
    store_ranges(dir_, ranges);
    world.map_point_count = 4;
    world.map_points[3].x = 300;
    world.map_points[3].y = 400;
    world.saved_argv = {"missiongen", "w", "-4", "1", "c"};
  }

  TempDir dir_;
};

TEST_F(ObjectiveMissionTest, PlacesTheObjectiveWithoutDrawing) {
  world.rng.seed(6);
  EXPECT_EQ(place_objective_primary(0, 3, 4), 0);
  EXPECT_EQ(world.site_table[0].cell, 4 * 256 + 3);
  EXPECT_EQ(+world.target_slots[0].site_index, 0);
  EXPECT_EQ(+world.target_slots[0].fine_x, 3 * 4096 + 100);
  EXPECT_EQ(+world.target_slots[0].fine_y, 4 * 4096 - 20);
  EXPECT_EQ(+world.waypoints[1].x, (3 * 4096 + 100 + 16) >> 5);
  EXPECT_EQ(+world.map_points[1].y, (4 * 4096 - 20 + 16) >> 5);
  EXPECT_EQ(world.site_table[0].mark_bits, 0x6000);
  EXPECT_EQ(world.rng.state(), 6u);
}

TEST_F(ObjectiveMissionTest, ObjectiveOutsideTheRangesOnlyGetsItsCell) {
  EXPECT_EQ(place_objective_primary(0, 30, 40), -1);
  EXPECT_EQ(world.site_table[0].cell, 40 * 256 + 30);
  EXPECT_EQ(world.site_table[0].mark_bits, 0);
  EXPECT_EQ(+world.waypoints[1].fine_x, 0);
}

TEST_F(ObjectiveMissionTest, SecondaryAndTertiaryComeFromTheObjectivesGroup) {
  // The objective's own site at another cell is one of the two.
  store_lists(
      {{list_entry(2, 5, 5), list_entry(0, 6, 6)}, {list_entry(2, 7, 7)}, {list_entry(1, 8, 8)}});
  world.rng.seed(10);
  BinaryFile run_log = BinaryFile::open(dir_.file("w.all"), "wb");
  make_objective_mission(run_log, 0, 3, 4);
  run_log.close();
  const int16_t secondary = world.target_slots[1].site_index;
  const int16_t tertiary = world.target_slots[2].site_index;
  EXPECT_EQ(secondary + tertiary, 1) << "sites 0 and 1, in either order";
  EXPECT_EQ(world.campaign_lists[0][1].site_index, -1);
  EXPECT_EQ(world.campaign_lists[2][0].site_index, -1);
  EXPECT_EQ(world.campaign_lists[0][0].site_index, 2);
  EXPECT_EQ(+world.target_slots[0].base_index, 3);
  EXPECT_EQ(+world.waypoints[0].fine_x, 300 * 32);
  EXPECT_EQ(+world.waypoints[3].y, 400);
  EXPECT_EQ(dir_.read("w.all"), "");
  Random probe;
  probe.seed(10);
  probe.draw();
  probe.draw();
  EXPECT_EQ(world.rng.state(), probe.state()) << "one draw each for secondary and tertiary";
}

TEST_F(ObjectiveMissionTest, ObjectiveOutsideTheRangesEndsAfterOneAttempt) {
  store_lists({{list_entry(1, 5, 5), list_entry(1, 6, 6)}});
  world.rng.seed(10);
  {
    BinaryFile run_log = BinaryFile::open(dir_.file("w.all"), "wb");
    const FatalOutcome outcome =
        run_until_fatal([&] { make_objective_mission(run_log, 0, 30, 40); });
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_EQ(outcome.console,
              "Bad Campaign File Specified --> wc.cmp: the objective, site 0 at column 30, row 40, "
              "lies in no range, so its mission can never be made\r\n");
  }
  EXPECT_EQ(dir_.read("w.all"),
            "              pnum: 000000  stmp: 000040  x: 000030  y: 000040  "
            "Primary could not generate a base !!\r\n");
  EXPECT_EQ(world.rng.state(), 10u);
}

TEST_F(ObjectiveMissionTest, TooFewTargetsOfTheGroupEnds) {
  store_lists({{list_entry(1, 5, 5), list_entry(-1, 6, 6), list_entry(2, 7, 7)}});
  world.rng.seed(10);
  BinaryFile run_log = BinaryFile::open(dir_.file("w.all"), "wb");
  const FatalOutcome outcome = run_until_fatal([&] { make_objective_mission(run_log, 0, 3, 4); });
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.console,
            "Bad Campaign File Specified --> wc.cmp: the objective, site 0 at column 3, row 4, has "
            "fewer than two usable targets of its group 2 left, so its mission can never be "
            "made\r\n");
  EXPECT_EQ(world.rng.state(), 10u);
  EXPECT_EQ(world.campaign_lists[0][0].site_index, 1);
}

}  // namespace
