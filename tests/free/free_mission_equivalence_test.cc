// The indexed free mission against its plain form on many random worlds and
// seeds: the same results, the same world store and the same random state.
#include <gtest/gtest.h>

#include <memory>

#include "driver/world_store.h"
#include "free/free_index.h"
#include "free/free_mission.h"
#include "free/nearby_targets.h"
#include "free/plain_free_mission.h"
#include "free/random_world.h"
#include "world/ranges.h"

namespace {

constexpr int kWorlds = 60;
constexpr uint16_t kSeeds[] = {0, 65535, 20817};
constexpr int kPrimaryDraws = 8;

// Everything a free mission may write, and the random state.
std::string choices() {
  return bytes_of(world.site_table) + bytes_of(world.map_points) + bytes_of(world.waypoints) +
         bytes_of(world.target_slots) + bytes_of(world.rng.state());
}

::testing::AssertionResult same_bytes(const std::string& indexed, const std::string& plain) {
  if (indexed == plain) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < indexed.size() && at < plain.size() && indexed[at] == plain[at]) ++at;
  return ::testing::AssertionFailure() << "first difference at byte " << at << " of "
                                       << indexed.size() << " and " << plain.size();
}

class FreeMissionEquivalence : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    random_world(static_cast<uint32_t>(GetParam())).write(dir, "w");
    ASSERT_TRUE(load_world_files(dir, "w"));
    loaded = std::make_unique<WorldStore>(world);
  }
  void start(uint16_t seed) {
    world = *loaded;
    world.rng.seed(seed);
  }
  TempDir dir;
  std::unique_ptr<WorldStore> loaded;
};

TEST_P(FreeMissionEquivalence, RangeTestsMatchTheMasks) {
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const auto cx = static_cast<int16_t>(x);
      const auto cy = static_cast<int16_t>(y);
      ASSERT_EQ(range_of_cell(cx, cy), plain_range_of_cell(x, y)) << x << "," << y;
      for (int16_t r = 0; r < world.range_count; ++r) {
        ASSERT_EQ(cell_in_range(r, cx, cy), plain_cell_in_range(r, x, y)) << r;
      }
    }
  }
}

TEST_P(FreeMissionEquivalence, PrimaryDrawsMatch) {
  for (uint16_t seed : kSeeds) {
    start(seed);
    const FreeMissionIndex index = build_free_mission_index();
    std::vector<int> indexed;
    for (int call = 0; call < kPrimaryDraws; ++call) {
      int16_t primary = -5;
      indexed.push_back(pick_random_primary(index, primary));
      indexed.push_back(primary);
    }
    const std::string indexed_store = choices();

    start(seed);
    std::vector<int> plain;
    for (int call = 0; call < kPrimaryDraws; ++call) {
      int16_t primary = -5;
      plain.push_back(plain_pick_random_primary(primary));
      plain.push_back(primary);
    }
    EXPECT_EQ(indexed, plain) << "seed " << seed;
    EXPECT_TRUE(same_bytes(indexed_store, choices())) << "seed " << seed;
  }
}

// From the same placed primary, the secondary search then the tertiary search
// (given the new secondary, or none when the secondary search failed).
TEST_P(FreeMissionEquivalence, NearbySearchesMatch) {
  for (uint16_t seed : kSeeds) {
    start(seed);
    const FreeMissionIndex index = build_free_mission_index();
    int16_t primary = 0;
    int16_t range = -1;
    for (int call = 0; call < kPrimaryDraws && range < 0; ++call)
      range = pick_random_primary(index, primary);
    if (range < 0) continue;
    const WorldStore placed = world;

    int16_t secondary = kNoSite;
    const int16_t secondary_found = pick_nearby_secondary(index, range, primary, secondary);
    const int16_t tertiary_found = pick_nearby_tertiary(index, range, primary, secondary);
    const std::string indexed_store = choices();
    const int16_t indexed_secondary = secondary;

    world = placed;
    secondary = kNoSite;
    EXPECT_EQ(plain_pick_nearby_secondary(range, primary, secondary), secondary_found);
    EXPECT_EQ(plain_pick_nearby_tertiary(range, primary, secondary), tertiary_found);
    EXPECT_EQ(secondary, indexed_secondary);
    EXPECT_TRUE(same_bytes(indexed_store, choices())) << "seed " << seed;
  }
}

// A world that the index calls impossible never completes a pass; on any
// other the whole mission and its run log match.
TEST_P(FreeMissionEquivalence, WholeMissionsMatch) {
  for (uint16_t seed : kSeeds) {
    start(seed);
    const bool can_complete =
        world.site_count > 0 && free_mission_can_complete(build_free_mission_index());
    if (!can_complete) {
      BinaryFile log = BinaryFile::open(dir.file("plain.all"), "wb");
      EXPECT_FALSE(plain_make_free_mission(log, 3)) << "seed " << seed;
      continue;
    }
    BinaryFile indexed_log = BinaryFile::open(dir.file("indexed.all"), "wb");
    make_free_mission(indexed_log);
    indexed_log.close();
    const std::string indexed_store = choices();

    start(seed);
    BinaryFile plain_log = BinaryFile::open(dir.file("plain.all"), "wb");
    ASSERT_TRUE(plain_make_free_mission(plain_log, 1000000)) << "seed " << seed;
    plain_log.close();
    EXPECT_TRUE(same_bytes(indexed_store, choices())) << "seed " << seed;
    EXPECT_EQ(dir.read("indexed.all"), dir.read("plain.all")) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(RandomWorlds, FreeMissionEquivalence, ::testing::Range(0, kWorlds));

}  // namespace
