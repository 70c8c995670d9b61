/*
 * Checks how placing a target and choosing a home base change the site table and the theatre. Each
 * test starts from the fixture's three sites and marked target slots, calls place_target or
 * assign_home_base, and compares exact values. The last test runs both in sequence, because the
 * home base may be a map point that a placement has just written.
 */
#include "model/placement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/site_table.h"
#include "model/theatre.h"
#include "model/units.h"

namespace mg {

// Packed record fields are read with a unary +: the assertion macros take
// references, which a packed field cannot give.

namespace {

class Placement : public ::testing::Test {
 protected:
  // Sites 1 and 2 differ in offset, aux_word and mark bits to reach both outcomes. The slots get
  // tags 100 to 102 and base indexes 7 to 9, so a test can see whether a call left them alone.
  void SetUp() override {
    sites.count = 3;
    sites[1].offset_x = 16;
    sites[1].offset_y = -5;
    sites[1].aux_word = 0;
    sites[1].mark_bits = 0x0003;
    sites[2].offset_x = 4095;
    sites[2].offset_y = 4095;
    sites[2].aux_word = 9;
    sites[2].mark_bits = 0x8000;
    for (int k = 0; k < 3; ++k) {
      theatre.target_slots[k].tag = static_cast<int16_t>(100 + k);
      theatre.target_slots[k].base_index = static_cast<int16_t>(7 + k);
    }
  }

  SiteTable sites;
  Theatre theatre;
};

// The fine position is cell * 4096 + offset: 1 * 4096 + 16 = 4112 and 3 * 4096 - 5 = 12283. The
// coarse one is (fine + 16) >> 5, so 4112 gives 129. Bit 0x2000 is set here because the site's
// aux_word is 0.
TEST_F(Placement, PrimaryFillsSlotWaypointAndMapPointOne) {
  place_target(0, 1, 1, 3, sites, theatre);
  const Site& site = sites[1];
  EXPECT_EQ(+site.cell, 3 * 256 + 1);
  EXPECT_EQ(+site.mark_bits, 0x0003 | 0x4000 | 0x2000);
  const TargetSlot& slot = theatre.target_slots[0];
  EXPECT_EQ(+slot.site_index, 1);
  EXPECT_EQ(+slot.fine_x, 4112);
  EXPECT_EQ(+slot.fine_y, 3 * 4096 - 5);
  EXPECT_EQ(+slot.tag, 100);
  EXPECT_EQ(+slot.base_index, 7);
  const Waypoint& waypoint = theatre.waypoints[1];
  EXPECT_EQ(+waypoint.fine_x, 4112);
  EXPECT_EQ(+waypoint.fine_y, 12283);
  EXPECT_EQ(+waypoint.x, 129);
  EXPECT_EQ(+waypoint.y, (12283 + 16) >> 5);
  EXPECT_EQ(+theatre.map_points[1].x, 129);
  EXPECT_EQ(+theatre.map_points[1].y, +waypoint.y);
}

TEST_F(Placement, SecondaryWritesWaypointTwoAndTheWrappedCoarseValue) {
  place_target(1, 2, 255, 255, sites, theatre);
  EXPECT_EQ(+sites[2].mark_bits, 0x8000 | 0x4000);  // aux_word not 0
  // 255 * 4096 + 4095 = 1048575; adding 16 and shifting by 5 gives 32768, which wraps to -32768 in
  // 16 bits.
  EXPECT_EQ(+theatre.target_slots[1].fine_x, 1048575);
  EXPECT_EQ(+theatre.waypoints[2].x, -32768);
  EXPECT_EQ(+theatre.waypoints[2].y, -32768);
  EXPECT_EQ(+theatre.map_points[2].x, -32768);
  EXPECT_EQ(+theatre.waypoints[1].x, 0);
}

// Copies taken before the call show that a third target changes its slot only.
TEST_F(Placement, TertiaryWritesNoWaypointAndNoMapPoint) {
  Waypoint waypoints[4];
  MapPoint map_points[3];
  std::memcpy(waypoints, theatre.waypoints, sizeof waypoints);
  std::memcpy(map_points, theatre.map_points, sizeof map_points);
  place_target(2, 1, 4, 5, sites, theatre);
  EXPECT_EQ(+theatre.target_slots[2].site_index, 1);
  EXPECT_EQ(+theatre.target_slots[2].fine_x, 4 * 4096 + 16);
  EXPECT_EQ(+theatre.target_slots[2].tag, 102);
  EXPECT_EQ(std::memcmp(theatre.waypoints, waypoints, sizeof waypoints), 0);
  EXPECT_EQ(std::memcmp(theatre.map_points, map_points, sizeof map_points), 0);
}

TEST_F(Placement, HomeBaseIsAmongTheLastMapPointsInRangeOrder) {
  // The last 3 of 6 map points are home bases, so range 1 takes index 6 - 3 + 1 = 4. Only the
  // first two slots receive it; the third keeps 9.
  theatre.map_point_count = 6;
  theatre.map_points[4] = MapPoint{-32768, 129, {}};
  assign_home_base(1, 3, theatre);
  EXPECT_EQ(+theatre.target_slots[0].base_index, 4);
  EXPECT_EQ(+theatre.target_slots[1].base_index, 4);
  EXPECT_EQ(+theatre.target_slots[2].base_index, 9);
  for (const Waypoint& w : {theatre.waypoints[0], theatre.waypoints[3]}) {
    EXPECT_EQ(+w.x, -32768);
    EXPECT_EQ(+w.y, 129);
    // The wrapped -32768 counts as 32768 again: 32768 * 32 = 1048576.
    EXPECT_EQ(+w.fine_x, 1048576);
    EXPECT_EQ(+w.fine_y, 4128);
  }
}

// With at most two map points before the home bases, the base is a map point
// that place_target has just overwritten.
TEST_F(Placement, HomeBaseOnMapPointOneOrTwoTakesThePlacedTarget) {
  for (int16_t base : {1, 2}) {
    // With one range, the base is the last map point, at index base.
    theatre.map_point_count = static_cast<int16_t>(base + 1);
    place_target(0, 1, 1, 3, sites, theatre);
    place_target(1, 2, 200, 100, sites, theatre);
    assign_home_base(0, 1, theatre);
    const Waypoint& target = theatre.waypoints[base];
    EXPECT_EQ(+theatre.waypoints[0].x, +target.x) << base;
    EXPECT_EQ(+theatre.waypoints[0].y, +target.y) << base;
    // Fine values are rebuilt from the coarse ones, so they can differ from the target's own: 129
    // * 32 = 4128, not 4112.
    EXPECT_EQ(+theatre.waypoints[0].fine_x, fine_from_coarse(target.x)) << base;
    EXPECT_EQ(std::memcmp(&theatre.waypoints[0], &theatre.waypoints[3], sizeof(Waypoint)), 0);
  }
}

}  // namespace

}  // namespace mg
