/*
 * Checks how a historical mission picks a group by weight and how it places the target of one
 * mission record. The placement tests share a fixture, built afresh for each test, with a small
 * site table, four marked map cells and a seeded random source. They place a record into a slot,
 * then compare the theatre, the sites and the state of the random source with what was there
 * before or with values worked out by hand.
 */
#include "historical/historical_mission.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/units.h"
#include "support/world_files.h"

namespace mg {

namespace {

// Fields of the packed records are compared as copies (+field): the
// assertions take their arguments by reference, which a packed field may not
// be aligned for.

TEST(PickWeightedGroup, GivesTheSmallestGroupWhoseRunningSumExceedsTheRemainder) {
  // The running sums are 0, 3, 3, 5 and 9. Remainder 3 does not lie below 3, so it passes the
  // empty group 2 and lands in group 3, whose sum is 5.
  const std::vector<int16_t> sizes = {0, 3, 0, 2, 4};
  const int16_t expected[] = {1, 1, 1, 3, 3, 4, 4, 4, 4};
  for (int16_t r = 0; r < 9; ++r) {
    EXPECT_EQ(pick_weighted_group(r, sizes), expected[r]) << "remainder " << r;
  }
}

// The sizes add up to 17, and each remainder from 0 to 16 is tried once, so the hits on a group
// must equal its size and an empty group gets none.
TEST(PickWeightedGroup, PicksEachGroupForAsManyRemaindersAsItHasRecords) {
  const std::vector<int16_t> sizes = {2, 0, 7, 5, 0, 3};
  std::vector<int> picked(sizes.size(), 0);
  for (int16_t r = 0; r < 17; ++r) ++picked[pick_weighted_group(r, sizes)];
  for (size_t g = 0; g < sizes.size(); ++g) EXPECT_EQ(picked[g], sizes[g]) << "group " << g;
}

// Sites sorted by stmp: 40 once, 50 three times, 200 once.
class PlaceRecordTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    const uint8_t codes[] = {40, 50, 50, 50, 200};
    for (int i = 0; i < 5; ++i) {
      sites[i] = make_site(codes[i], 1);
      // Each site gets its own offsets, so a placed position tells which site was drawn.
      sites[i].offset_x = static_cast<int16_t>(100 * i);
      sites[i].offset_y = static_cast<int16_t>(7 * i);
    }
    sites.count = 5;
    map.cells[cell_number(3, 4)] = 50;
    map.cells[cell_number(5, 5)] = 0;
    map.cells[cell_number(6, 6)] = 200;
    map.cells[cell_number(7, 7)] = 45;
    rng.seed(1);  // first draw 41, then 18467
  }

  void place(const MissionRecord& record, int slot) {
    place_record_target(record, slot, map, {rng, sites, theatre});
  }

  // Copies whole arrays, so a stray write to another slot, waypoint, map point or site shows up
  // too.
  std::vector<uint8_t> placement_bytes() const {
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const void* p, size_t n) {
      const auto* b = static_cast<const uint8_t*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    add(theatre.target_slots, sizeof theatre.target_slots);
    add(theatre.waypoints, sizeof theatre.waypoints);
    add(theatre.map_points, sizeof theatre.map_points);
    add(sites.sites, sizeof sites.sites);
    return bytes;
  }

  WorldMap map;
  Random rng;
  SiteTable sites;
  Theatre theatre;
};

TEST_F(PlaceRecordTarget, LeavesEverythingAndDrawsNothingWhenNoSiteHasTheCellValue) {
  struct Case {
    int16_t x, y;
    const char* what;
  };
  // 200 reads as -56, so the site whose stmp is 200 does not match it.
  for (const Case& c : {Case{5, 5, "terrain 0"}, Case{6, 6, "byte 200"}, Case{7, 7, "code 45"}}) {
    // Nonzero values are put where a placement in slot 0 would write, so that clearing them would
    // be noticed as well as overwriting them.
    theatre.target_slots[0] = TargetSlot{9, 77, 3, 123456, 654321};
    theatre.waypoints[1] = Waypoint{11, 22, 333, 444};
    theatre.map_points[1].x = 55;
    const std::vector<uint8_t> before = placement_bytes();
    const uint32_t state = rng.state();
    place(mission_record(1, c.x, c.y), 0);
    EXPECT_EQ(placement_bytes(), before) << c.what;
    EXPECT_EQ(rng.state(), state) << c.what;
  }
}

TEST_F(PlaceRecordTarget, DrawsOnceAmongTheSitesOfTheCellValue) {
  place(mission_record(1, 3, 4), 1);
  // A second source with the same seed, advanced once, gives the state expected after exactly one
  // draw.
  Random one_draw;
  one_draw.seed(1);
  one_draw.draw();
  EXPECT_EQ(rng.state(), one_draw.state());
  // 41 % 3 = 2: the third of the sites with stmp 50.
  const TargetSlot& slot = theatre.target_slots[1];
  EXPECT_EQ(+slot.site_index, 3);
  // A cell is 4096 fine units wide, and the site's offset is added: 12288 + 300 = 12588. The
  // waypoint holds this in units of 32, rounded to nearest: (12588 + 16) >> 5 = 393.
  EXPECT_EQ(+slot.fine_x, 3 * 4096 + 300);
  EXPECT_EQ(+slot.fine_y, 4 * 4096 + 21);
  EXPECT_EQ(+theatre.waypoints[2].fine_x, +slot.fine_x);
  EXPECT_EQ(+theatre.waypoints[2].x, (slot.fine_x + 16) >> 5);
  EXPECT_EQ(+theatre.map_points[2].y, (slot.fine_y + 16) >> 5);
  EXPECT_EQ(+sites[3].cell, cell_number(3, 4));
  EXPECT_EQ(+sites[3].mark_bits, 0x6000);
}

TEST_F(PlaceRecordTarget, TheTertiaryReachesOnlyItsSlot) {
  // Slot 1 writes waypoint 2, so waypoint 3 is the one slot 2 would reach by the same step; it is
  // filled to make a write there visible.
  theatre.waypoints[3] = Waypoint{1, 2, 3, 4};
  const std::vector<uint8_t> waypoints_before(
      reinterpret_cast<const uint8_t*>(theatre.waypoints),
      reinterpret_cast<const uint8_t*>(theatre.waypoints) + sizeof theatre.waypoints);
  const MapPoint points_before[3] = {theatre.map_points[0], theatre.map_points[1],
                                     theatre.map_points[2]};
  place(mission_record(1, 3, 4), 2);
  EXPECT_EQ(+theatre.target_slots[2].site_index, 3);
  EXPECT_EQ(std::memcmp(theatre.waypoints, waypoints_before.data(), sizeof theatre.waypoints), 0);
  EXPECT_EQ(std::memcmp(theatre.map_points, points_before, sizeof points_before), 0);
}

}  // namespace

}  // namespace mg
