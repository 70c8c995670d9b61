// The heat map's scale: bins by how far a count lies from the mean of the
// sites chosen, worked out by hand.
#include "missionkit/survey/heat_scale.h"

#include <gtest/gtest.h>

namespace mg {

namespace {

using kit::HeatBin;
using kit::HeatScale;

constexpr const char* kNeutral = "#d9d9d9";

struct ScaleCase {
  std::vector<uint32_t> counts;
  // Each bin's least and most count and its words, the least count's first.
  std::vector<std::tuple<uint32_t, uint32_t, std::string>> bins;
};

TEST(HeatScale, BinsSplitTheCountsByTheirDistanceFromTheMean) {
  const ScaleCase cases[] = {
      // Within 2 % of the mean of 1000: one neutral bin.
      {{990, 1000, 1010, 1019, 981}, {{981, 1019, "within 5 % of the mean"}}},
      // Mean 100, never-chosen sites left out; 95 and 105 lie on the
      // neutral band's edges and inside it.
      {{0, 40, 95, 100, 105, 160, 0},
       {{40, 49, "over 50 % below the mean"},
        {50, 79, "20 to 50 % below the mean"},
        {80, 94, "5 to 20 % below the mean"},
        {95, 105, "within 5 % of the mean"},
        {106, 120, "5 to 20 % above the mean"},
        {121, 150, "20 to 50 % above the mean"},
        {151, 160, "over 50 % above the mean"}}},
      // Mean 10: only the bins from the least count's to the most's.
      {{9, 11, 10, 12, 8},
       {{8, 9, "5 to 20 % below the mean"},
        {10, 10, "within 5 % of the mean"},
        {11, 12, "5 to 20 % above the mean"}}},
      {{0, 0}, {}},
  };
  for (const ScaleCase& c : cases) {
    const HeatScale scale(c.counts);
    const std::vector<HeatBin> bins = scale.bins();
    ASSERT_EQ(bins.size(), c.bins.size()) << ::testing::PrintToString(c.counts);
    for (size_t k = 0; k < bins.size(); ++k) {
      EXPECT_EQ(bins[k].least, std::get<0>(c.bins[k])) << k;
      EXPECT_EQ(bins[k].most, std::get<1>(c.bins[k])) << k;
      EXPECT_EQ(bins[k].words, std::get<2>(c.bins[k])) << k;
    }
  }
}

TEST(HeatScale, EvenCountsAreAllNeutralAndSaySo) {
  const HeatScale even({4096, 4013, 4150, 4100});
  EXPECT_TRUE(even.even());
  for (uint32_t count : {4096u, 4013u, 4150u}) EXPECT_STREQ(even.colour(count), kNeutral);
  const HeatScale uneven({4096, 3800, 4150, 4100});
  EXPECT_FALSE(uneven.even());
  EXPECT_STRNE(uneven.colour(3800), kNeutral);
}

TEST(HeatScale, PercentOfTheMeanIsRoundedAndSigned) {
  EXPECT_EQ(kit::percent_of_mean(112, 100), "+12 %");
  EXPECT_EQ(kit::percent_of_mean(97, 100), "-3 %");
  EXPECT_EQ(kit::percent_of_mean(100, 100), "0 %");
}

}  // namespace

}  // namespace mg
