// The choice of the ranges to walk: a range is walked exactly when what its
// sampled searches would draw over the runs left, less the skips' cost,
// shared by the runs' threads, exceeds its walk shared by the walk's.
#include "free/walk_choice.h"

#include <gtest/gtest.h>

#include "support/world_files.h"

namespace mg {

namespace {

// Costs in round figures, so the sums below can be made by hand.
constexpr WalkCosts kCosts{1.0, 1.0, 10.0};
constexpr uint64_t kCycle = uint64_t{1} << 24;
// Range 0: rows 0 to 7 with the three sites' cells, 3 * 256 landings
// listed; range 1: rows 10 and 11, no cell with sites.
constexpr uint64_t kWalk0 = kCycle + 3 * 256;
constexpr uint64_t kWalk1 = kCycle;

class WalkChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    WorldFiles files = small_free_world();
    files.ranges = RangeFile();
    files.ranges.fill(files.ranges.add(0, 7));
    files.ranges.fill(files.ranges.add(10, 11));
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
}

struct ChoiceCase {
  const char* what;
  RangeSearches range0;
  RangeSearches range1;
  uint64_t sampled;
  uint64_t left;
  unsigned threads;
  bool walk0;
  bool walk1;
};

TEST_F(WalkChoice, WalksTheRangesThatRepayIt) {
  const ChoiceCase cases[] = {
      {"one draw more than the walk", {kWalk0 + 1, 0}, {kWalk1 + 1, 0}, 1, 1, 1, true, true},
      {"as many draws as the walk", {kWalk0, 0}, {kWalk1, 0}, 1, 1, 1, false, false},
      {"no runs left", {kWalk0 * 100, 0}, {0, 0}, 1, 0, 1, false, false},
      {"nothing sampled", {kWalk0 * 100, 0}, {0, 0}, 0, 10, 1, false, false},
      {"the runs left twice the sampled",
       {kWalk0 / 2 + 1, 0},
       {kWalk1 / 2, 0},
       4,
       8,
       1,
       true,
       false},
      {"the skips' cost", {kWalk0 + 51, 5}, {kWalk1 + 50, 5}, 1, 1, 1, true, false},
      {"four threads share both alike", {kWalk0 + 1, 0}, {kWalk1, 0}, 1, 1, 4, true, false},
      {"96 threads, the walk on 48 parts",
       {2 * kWalk0 + 2, 0},
       {2 * kWalk1, 0},
       1,
       1,
       96,
       true,
       false},
  };
  for (const ChoiceCase& c : cases) {
    const RangeSearches sampled[] = {c.range0, c.range1};
    const WalkedRanges walked =
        ranges_worth_walking(index_, sampled, c.sampled, c.left, c.threads, kCosts);
    EXPECT_EQ(walked.test(0), c.walk0) << c.what;
    EXPECT_EQ(walked.test(1), c.walk1) << c.what;
    EXPECT_EQ(walked.count(), size_t{c.walk0} + size_t{c.walk1}) << c.what;
  }
}

}  // namespace

}  // namespace mg
