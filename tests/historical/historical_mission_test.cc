#include "historical/historical_mission.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "driver/world_store.h"
#include "support/world_files.h"

namespace {

// Fields of the packed records are compared as copies (+field): the
// assertions take their arguments by reference, which a packed field may not
// be aligned for.

TEST(PickWeightedGroup, GivesTheSmallestGroupWhoseRunningSumExceedsTheRemainder) {
  const std::vector<int16_t> sizes = {0, 3, 0, 2, 4};
  const int16_t expected[] = {1, 1, 1, 3, 3, 4, 4, 4, 4};
  for (int16_t r = 0; r < 9; ++r) {
    EXPECT_EQ(pick_weighted_group(r, sizes), expected[r]) << "remainder " << r;
  }
}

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
    reset_world_store();
    const uint8_t codes[] = {40, 50, 50, 50, 200};
    for (int i = 0; i < 5; ++i) {
      world.site_table[i] = make_site(codes[i], 1);
      world.site_table[i].offset_x = static_cast<int16_t>(100 * i);
      world.site_table[i].offset_y = static_cast<int16_t>(7 * i);
    }
    world.site_count = 5;
    world.world_map[cell_number(3, 4)] = 50;
    world.world_map[cell_number(5, 5)] = 0;
    world.world_map[cell_number(6, 6)] = 200;
    world.world_map[cell_number(7, 7)] = 45;
    world.rng.seed(1);  // first draw 41, then 18467
  }

  static std::vector<uint8_t> placement_bytes() {
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const void* p, size_t n) {
      const auto* b = static_cast<const uint8_t*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    add(world.target_slots, sizeof world.target_slots);
    add(world.waypoints, sizeof world.waypoints);
    add(world.map_points, sizeof world.map_points);
    add(world.site_table, sizeof world.site_table);
    return bytes;
  }
};

TEST_F(PlaceRecordTarget, LeavesEverythingAndDrawsNothingWhenNoSiteHasTheCellValue) {
  struct Case {
    int16_t x, y;
    const char* what;
  };
  // 200 reads as -56, so the site whose stmp is 200 does not match it.
  for (const Case& c : {Case{5, 5, "terrain 0"}, Case{6, 6, "byte 200"}, Case{7, 7, "code 45"}}) {
    world.target_slots[0] = TargetSlot{9, 77, 3, 123456, 654321};
    world.waypoints[1] = Waypoint{11, 22, 333, 444};
    world.map_points[1].x = 55;
    const std::vector<uint8_t> before = placement_bytes();
    const uint32_t state = world.rng.state();
    place_record_target(mission_record(1, c.x, c.y), 0);
    EXPECT_EQ(placement_bytes(), before) << c.what;
    EXPECT_EQ(world.rng.state(), state) << c.what;
  }
}

TEST_F(PlaceRecordTarget, DrawsOnceAmongTheSitesOfTheCellValue) {
  place_record_target(mission_record(1, 3, 4), 1);
  Random one_draw;
  one_draw.seed(1);
  one_draw.draw();
  EXPECT_EQ(world.rng.state(), one_draw.state());
  // 41 % 3 = 2: the third of the sites with stmp 50.
  const TargetSlot& slot = world.target_slots[1];
  EXPECT_EQ(+slot.site_index, 3);
  EXPECT_EQ(+slot.fine_x, 3 * 4096 + 300);
  EXPECT_EQ(+slot.fine_y, 4 * 4096 + 21);
  EXPECT_EQ(+world.waypoints[2].fine_x, +slot.fine_x);
  EXPECT_EQ(+world.waypoints[2].x, (slot.fine_x + 16) >> 5);
  EXPECT_EQ(+world.map_points[2].y, (slot.fine_y + 16) >> 5);
  EXPECT_EQ(+world.site_table[3].cell, cell_number(3, 4));
  EXPECT_EQ(+world.site_table[3].mark_bits, 0x6000);
}

TEST_F(PlaceRecordTarget, TheTertiaryReachesOnlyItsSlot) {
  world.waypoints[3] = Waypoint{1, 2, 3, 4};
  const std::vector<uint8_t> waypoints_before(
      reinterpret_cast<const uint8_t*>(world.waypoints),
      reinterpret_cast<const uint8_t*>(world.waypoints) + sizeof world.waypoints);
  const MapPoint points_before[3] = {world.map_points[0], world.map_points[1], world.map_points[2]};
  place_record_target(mission_record(1, 3, 4), 2);
  EXPECT_EQ(+world.target_slots[2].site_index, 3);
  EXPECT_EQ(std::memcmp(world.waypoints, waypoints_before.data(), sizeof world.waypoints), 0);
  EXPECT_EQ(std::memcmp(world.map_points, points_before, sizeof points_before), 0);
}

}  // namespace
