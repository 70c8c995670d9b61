// The indexed free mission against its plain form on many random worlds and
// seeds: the same results, the same run state and the same random state.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "base/memory_files.h"
#include "free/free_index.h"
#include "free/free_mission.h"
#include "free/nearby_targets.h"
#include "free/plain_free_mission.h"
#include "free/random_world.h"
#include "model/run_observer.h"
#include "model/run_state.h"
#include "support/build_kind.h"
#include "world/range_file.h"

namespace mg {

namespace {

constexpr int kWorlds = 60;
constexpr uint16_t kSeeds[] = {0, 65535, 20817};
constexpr int kPrimaryDraws = 8;

// Everything a free mission may write, and the random state.
std::string choices(const RunState& state) {
  return bytes_of(state.sites.sites) + bytes_of(state.theatre.map_points) +
         bytes_of(state.theatre.waypoints) + bytes_of(state.theatre.target_slots) +
         bytes_of(state.rng.state());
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
    loaded = load_world_files(dir, "w");
    ASSERT_TRUE(loaded);
    state = *loaded;
  }
  void start(uint16_t seed) {
    state = *loaded;
    state.rng.seed(seed);
  }
  FreeMissionIndex build_index() const {
    return build_free_mission_index(state.map, state.sites, state.ranges);
  }
  PrimaryDraw pick_primary(const FreeMissionIndex& index) {
    return pick_random_primary(index, {state.rng, state.sites, state.theatre});
  }
  PrimaryDraw plain_pick_primary() {
    return plain_pick_random_primary(state.map, state.ranges, state.rng, state.sites,
                                     state.theatre);
  }
  TempDir dir;
  std::unique_ptr<RunState> loaded;
  RunState state;
};

TEST_P(FreeMissionEquivalence, RangeTestsMatchTheMasks) {
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const auto cx = static_cast<int16_t>(x);
      const auto cy = static_cast<int16_t>(y);
      ASSERT_EQ(range_of_cell(cx, cy, state.ranges), plain_range_of_cell(x, y, state.ranges))
          << x << "," << y;
      for (int16_t r = 0; r < state.ranges.count; ++r) {
        ASSERT_EQ(cell_in_range(r, cx, cy, state.ranges),
                  plain_cell_in_range(r, x, y, state.ranges))
            << r;
      }
    }
  }
}

TEST_P(FreeMissionEquivalence, PrimaryDrawsMatch) {
  for (uint16_t seed : kSeeds) {
    start(seed);
    const FreeMissionIndex index = build_index();
    std::vector<int> indexed;
    for (int call = 0; call < kPrimaryDraws; ++call) {
      const PrimaryDraw draw = pick_primary(index);
      indexed.push_back(draw.range);
      indexed.push_back(draw.site);
    }
    const std::string indexed_store = choices(state);

    start(seed);
    std::vector<int> plain;
    for (int call = 0; call < kPrimaryDraws; ++call) {
      const PrimaryDraw draw = plain_pick_primary();
      plain.push_back(draw.range);
      plain.push_back(draw.site);
    }
    EXPECT_EQ(indexed, plain) << "seed " << seed;
    EXPECT_TRUE(same_bytes(indexed_store, choices(state))) << "seed " << seed;
  }
}

// From the same placed primary, the secondary search then the tertiary search
// (given the new secondary, or none when the secondary search failed).
TEST_P(FreeMissionEquivalence, NearbySearchesMatch) {
  for (uint16_t seed : kSeeds) {
    start(seed);
    const FreeMissionIndex index = build_index();
    PrimaryDraw primary{0, -1};
    for (int call = 0; call < kPrimaryDraws && primary.range < 0; ++call) {
      primary = pick_primary(index);
    }
    if (primary.range < 0) continue;
    const auto placed = std::make_unique<RunState>(state);

    CellRedraw redraw(state.ranges.count);
    const NearbyCells cells{index, redraw};
    const int16_t secondary = pick_nearby_secondary(primary.range, primary.site, cells,
                                                    {state.rng, state.sites, state.theatre});
    const bool tertiary_found = pick_nearby_tertiary(primary.range, primary.site, secondary, cells,
                                                     {state.rng, state.sites, state.theatre});
    const std::string indexed_store = choices(state);

    state = *placed;
    const int16_t plain_secondary =
        plain_pick_nearby_secondary(primary.range, primary.site, state.map, state.ranges, state.rng,
                                    state.sites, state.theatre);
    EXPECT_EQ(plain_secondary, secondary);
    EXPECT_EQ(plain_pick_nearby_tertiary(primary.range, primary.site, plain_secondary, state.map,
                                         state.ranges, state.rng, state.sites, state.theatre),
              tertiary_found);
    EXPECT_TRUE(same_bytes(indexed_store, choices(state))) << "seed " << seed;
  }
}

// Every nearby search as an observer hears of it.
class SearchLog final : public RunObserver {
 public:
  void nearby_search_ended(const NearbySearch& search) override {
    std::ostringstream line;
    line << "slot " << search.slot << " range " << search.range << " attempts " << search.attempts
         << " draws " << search.draws << " failures";
    for (int failures : search.failures) line << ' ' << failures;
    line << " site " << search.site << " cell " << search.cell << '\n';
    heard += line.str();
  }
  std::string heard;
};

// The index shared by many runs skips the nearby attempts through its
// landings; under the sanitizers only every few worlds pay for the walk.
IndexUse shared_use(int world) {
  return world % static_cast<int>(kHeavyCaseStride) == 0 ? IndexUse::kManyRuns : IndexUse::kFewRuns;
}

// Of the worlds walked, every other one walks every other range only, so
// that searches with landings and without meet in one mission.
WalkedRanges walked_ranges(int world) {
  if (world / static_cast<int>(kHeavyCaseStride) % 2 == 0) return WalkedRanges().set();
  WalkedRanges even;
  for (size_t r = 0; r < even.size(); r += 2) even.set(r);
  return even;
}

FreeMissionIndex shared_index(const RunState& loaded, int world) {
  return build_free_mission_index(loaded.map, loaded.sites, loaded.ranges, shared_use(world), 0,
                                  walked_ranges(world));
}

// A world that the index calls impossible never completes a pass; on any
// other the whole mission and its run log match, whether the index gathers
// its cells as the run draws or all at once to be shared, and whether it is
// built for each mission or one serves them all; an observer hears the same
// searches either way.
TEST_P(FreeMissionEquivalence, WholeMissionsMatch) {
  const FreeMissionIndex shared = shared_index(*loaded, GetParam());
  if (shared_use(GetParam()) == IndexUse::kManyRuns) {
    for (size_t r = 0; r < shared.nearby_landings.size(); ++r) {
      if (!walked_ranges(GetParam()).test(r)) {
        EXPECT_EQ(shared.nearby_landings[r], nullptr) << r;
      }
    }
  }
  for (uint16_t seed : kSeeds) {
    start(seed);
    MemoryFiles logs;
    const bool can_complete =
        state.sites.count > 0 && free_mission_can_complete(state.map, state.sites, state.ranges);
    EXPECT_EQ(shared.can_complete, can_complete);
    if (!can_complete) {
      EXPECT_FALSE(plain_make_free_mission(3, state.map, state.ranges, state.rng, state.sites,
                                           state.theatre, **logs.create("plain.all")))
          << "seed " << seed;
      continue;
    }
    ASSERT_TRUE(plain_make_free_mission(1000000, state.map, state.ranges, state.rng, state.sites,
                                        state.theatre, **logs.create("plain.all")))
        << "seed " << seed;
    const std::string plain_store = choices(state);
    SearchLog heard[2];
    for (const bool shared_index : {false, true}) {
      start(seed);
      const FreeMissionIndex own = build_index();
      ASSERT_TRUE(make_free_mission("w", shared_index ? shared : own,
                                    {state.rng, state.sites, state.theatre, &heard[shared_index]},
                                    **logs.create("indexed.all"))
                      .ok())
          << "seed " << seed;
      EXPECT_TRUE(same_bytes(choices(state), plain_store)) << "seed " << seed;
      EXPECT_EQ(logs.content("indexed.all"), logs.content("plain.all")) << "seed " << seed;
    }
    EXPECT_EQ(heard[1].heard, heard[0].heard) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(RandomWorlds, FreeMissionEquivalence, ::testing::Range(0, kWorlds),
                         [](const auto& tested) {
                           return "world_" + std::to_string(tested.param);
                         });

// Ranges of a few cells, where the searches draw their cells through landing
// tables: whole missions under each redraw policy, and skipping attempts
// through the landings, against the plain form.
class SmallRangeEquivalence : public ::testing::TestWithParam<int> {};

TEST_P(SmallRangeEquivalence, WholeMissionsMatch) {
  TempDir dir;
  small_range_world(static_cast<uint32_t>(GetParam())).write(dir, "w");
  const std::unique_ptr<RunState> loaded = load_world_files(dir, "w");
  ASSERT_TRUE(loaded);
  // Last, over an index for many runs, as a survey's, whose landings the
  // searches skip through.
  const FreeMissionIndex own = build_free_mission_index(loaded->map, loaded->sites, loaded->ranges);
  const FreeMissionIndex shared =
      build_free_mission_index(loaded->map, loaded->sites, loaded->ranges, shared_use(GetParam()));
  if (shared_use(GetParam()) == IndexUse::kManyRuns) {
    for (const std::shared_ptr<const NearbyLandings>& landings : shared.nearby_landings) {
      ASSERT_TRUE(landings != nullptr && landings->lists(1)) << "the searches would not skip";
    }
  }
  const std::pair<const FreeMissionIndex*, CellRedraw::Policy> ways[] = {
      {&own, CellRedraw::Policy::kCosted},
      {&own, CellRedraw::Policy::kTableFirst},
      {&shared, CellRedraw::Policy::kCosted}};
  for (uint16_t seed : kSeeds) {
    MemoryFiles logs;
    auto state = std::make_unique<RunState>(*loaded);
    state->rng.seed(seed);
    ASSERT_TRUE(plain_make_free_mission(100, state->map, state->ranges, state->rng, state->sites,
                                        state->theatre, **logs.create("plain.all")))
        << "seed " << seed;
    const std::string plain = choices(*state);
    for (const auto& [index, policy] : ways) {
      state = std::make_unique<RunState>(*loaded);
      state->rng.seed(seed);
      ASSERT_TRUE(make_free_mission("w", *index, {state->rng, state->sites, state->theatre},
                                    **logs.create("fast.all"), policy)
                      .ok());
      EXPECT_TRUE(same_bytes(choices(*state), plain)) << "seed " << seed;
      EXPECT_EQ(logs.content("fast.all"), logs.content("plain.all")) << "seed " << seed;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SmallRangeWorlds, SmallRangeEquivalence, ::testing::Range(0, 12));

// Range 0: 80 whole rows of group 1's code, now and then terrain or group
// 2's, too many cells for a list, so group 1's searches draw their cells
// through the range's shared landings and group 2's skip; range 1: ten
// cells, too few for shared landings.
WorldFiles large_range_world() {
  WorldFiles files;
  for (uint8_t code : {40, 50}) {
    for (int i = 0; i < 3; ++i) files.sites.push_back(make_site(code, code == 40 ? 1 : 2));
  }
  const int large = files.ranges.add(100, 179);
  files.ranges.fill(large);
  for (int y = 100; y <= 179; ++y) {
    for (int x = 0; x < 256; ++x) {
      const int kind = (x * 7 + y * 13) % 97;
      files.map.set(x, y, kind == 0 ? 50 : kind < 10 ? 3 : 40);
    }
  }
  const int small = files.ranges.add(20, 21);
  files.ranges.set_block(small, 60, 20, 64, 21);
  for (int x = 60; x <= 64; ++x) files.map.set(x, 20, 50).set(x, 21, 40);
  files.theatre = theatre_file({map_point(1000, 2000), map_point(1000, 2000), map_point(10, 20)});
  return files;
}

TEST(LargeRangeEquivalence, WholeMissionsMatch) {
  TempDir dir;
  large_range_world().write(dir, "w");
  const std::unique_ptr<RunState> loaded = load_world_files(dir, "w");
  ASSERT_TRUE(loaded);
  const FreeMissionIndex shared =
      build_free_mission_index(loaded->map, loaded->sites, loaded->ranges, IndexUse::kManyRuns);
  ASSERT_NE(shared.nearby_landings[0], nullptr);
  EXPECT_FALSE(shared.nearby_landings[0]->lists(1));
  EXPECT_TRUE(shared.nearby_landings[0]->lists(2));
  EXPECT_NE(shared.shared_landings[0], nullptr);
  EXPECT_EQ(shared.shared_landings[1], nullptr);
  const FreeMissionIndex own = build_free_mission_index(loaded->map, loaded->sites, loaded->ranges);
  for (uint16_t seed = 0; seed < 16; ++seed) {
    MemoryFiles logs;
    auto state = std::make_unique<RunState>(*loaded);
    state->rng.seed(seed);
    ASSERT_TRUE(plain_make_free_mission(1000, state->map, state->ranges, state->rng, state->sites,
                                        state->theatre, **logs.create("plain.all")))
        << "seed " << seed;
    const std::string plain = choices(*state);
    SearchLog heard[2];
    for (const FreeMissionIndex* index : {&own, &shared}) {
      state = std::make_unique<RunState>(*loaded);
      state->rng.seed(seed);
      ASSERT_TRUE(
          make_free_mission("w", *index,
                            {state->rng, state->sites, state->theatre, &heard[index == &shared]},
                            **logs.create("fast.all"))
              .ok());
      EXPECT_TRUE(same_bytes(choices(*state), plain)) << "seed " << seed;
      EXPECT_EQ(logs.content("fast.all"), logs.content("plain.all")) << "seed " << seed;
    }
    EXPECT_EQ(heard[1].heard, heard[0].heard) << "seed " << seed;
  }
}

}  // namespace

}  // namespace mg
