#include "base/random.h"

#include <gtest/gtest.h>

namespace mg {

TEST(Random, SeededWithOneGivesTheKnownFirstDraws) {
  Random random;
  random.seed(1);
  for (int expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(random.draw(), expected);
}

TEST(Random, StartsInStateOneAndSeedsZeroExtended) {
  Random unseeded;
  EXPECT_EQ(unseeded.state(), 1u);
  Random seeded;
  seeded.seed(65535);
  EXPECT_EQ(seeded.state(), 65535u);
}

}  // namespace mg
