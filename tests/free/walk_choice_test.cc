// The choice of the ranges to walk: a range is walked exactly when what its
// sampled searches would draw over the runs left, less the skips' cost,
// shared by the runs' threads, exceeds its walk shared by the walk's.
#include "free/walk_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "support/world_files.h"

namespace mg {

namespace {

// Costs in round figures, so the sums below can be made by hand.
constexpr WalkCosts kCosts{1.0, 1.0, 10.0, 40.0};
constexpr uint64_t kCycle = uint64_t{1} << 24;
// Range 0: rows 0 to 7 with the three sites' cells, 3 * 256 landings
// listed; range 1: rows 10 to 14, no cell with sites; range 2: 16 cells,
// few enough for a run's own landing table, so that an attempt there costs
// at most a look-up in it.
constexpr uint64_t kWalk0 = kCycle + 3 * 256;
constexpr uint64_t kWalk1 = kCycle;
constexpr uint64_t kWalk2 = kCycle;

class WalkChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    WorldFiles files = small_free_world();
    files.ranges = RangeFile();
    files.ranges.fill(files.ranges.add(0, 7));
    files.ranges.fill(files.ranges.add(10, 14));
    files.ranges.set_block(files.ranges.add(20, 20), 0, 20, 15, 20);
    files.write(dir_, "w");
    loaded_ = load_world_files(dir_, "w");
    ASSERT_TRUE(loaded_);
    index_ = build_free_mission_index(loaded_->map, loaded_->sites, loaded_->ranges);
  }

  TempDir dir_;
  std::unique_ptr<RunState> loaded_;
  FreeMissionIndex index_;
};

TEST_F(WalkChoice, CostsAPassAndTheListedLandings) {
  EXPECT_EQ(walk_draws(index_, 0, kCosts), static_cast<double>(kWalk0));
  EXPECT_EQ(walk_draws(index_, 1, kCosts), static_cast<double>(kWalk1));
  EXPECT_EQ(walk_draws(index_, 2, kCosts), static_cast<double>(kWalk2));
}

struct ChoiceCase {
  const char* what;
  std::array<RangeSearches, 3> sampled;  // draws, searches, attempts
  uint64_t runs_sampled;
  uint64_t runs_left;
  unsigned threads;
  std::array<bool, 3> walked;
};

TEST_F(WalkChoice, WalksTheRangesThatRepayIt) {
  constexpr uint64_t kMany = 100 * kCycle;
  const ChoiceCase cases[] = {
      {"one draw more than the walk",
       {{{kWalk0 + 1, 0, 0}, {kWalk1 + 1, 0, 0}, {kWalk2 + 1, 0, kMany}}},
       1,
       1,
       1,
       {true, true, true}},
      {"as many draws as the walk",
       {{{kWalk0, 0, 0}, {kWalk1, 0, 0}, {kWalk2, 0, kMany}}},
       1,
       1,
       1,
       {false, false, false}},
      {"no runs left", {{{kMany, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 1, 0, 1, {false, false, false}},
      {"nothing sampled", {{{kMany, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 0, 10, 1, {false, false, false}},
      {"the runs left twice the sampled",
       {{{kWalk0 / 2 + 1, 0, 0}, {kWalk1 / 2, 0, 0}, {0, 0, 0}}},
       4,
       8,
       1,
       {true, false, false}},
      {"the skips' cost",
       {{{kWalk0 + 51, 5, 0}, {kWalk1 + 50, 5, 0}, {0, 0, 0}}},
       1,
       1,
       1,
       {true, false, false}},
      {"a small range's attempts through its table",
       {{{kMany, 0, 0}, {0, 0, 0}, {kMany, 0, kWalk2 / 40 + 1}}},
       1,
       1,
       1,
       {true, false, true}},
      {"a small range's attempts no dearer than the walk",
       {{{0, 0, 0}, {0, 0, 0}, {kMany, 0, kWalk2 / 40}}},
       1,
       1,
       1,
       {false, false, false}},
      {"four threads share both alike",
       {{{kWalk0 + 1, 0, 0}, {kWalk1, 0, 0}, {0, 0, 0}}},
       1,
       1,
       4,
       {true, false, false}},
      {"96 threads, the walk on 48 parts",
       {{{2 * kWalk0 + 2, 0, 0}, {2 * kWalk1, 0, 0}, {0, 0, 0}}},
       1,
       1,
       96,
       {true, false, false}},
  };
  for (const ChoiceCase& c : cases) {
    const WalkedRanges walked =
        ranges_worth_walking(index_, c.sampled, c.runs_sampled, c.runs_left, c.threads, kCosts);
    for (size_t r = 0; r < 3; ++r)
      EXPECT_EQ(walked.test(r), c.walked[r]) << c.what << ", range " << r;
    EXPECT_EQ(walked.count(),
              static_cast<size_t>(std::count(c.walked.begin(), c.walked.end(), true)))
        << c.what;
  }
}

}  // namespace

}  // namespace mg
