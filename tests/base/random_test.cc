#include "base/random.h"

#include <gtest/gtest.h>

namespace mg {

TEST(Random, SeededWithOneGivesTheKnownFirstDraws) {
  Random random;
  random.seed(1);
  for (int expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(random.draw(), expected);
}

// Pairs give the same draws as single draws, from the known seed and from
// states where the two steps' sum wraps.
TEST(Random, DrawPairGivesTwoSingleDraws) {
  Random paired;
  paired.seed(1);
  const Random::Pair first = paired.draw_pair();
  EXPECT_EQ(first.first, 41);
  EXPECT_EQ(first.second, 18467);
  const Random::Pair next = paired.draw_pair();
  EXPECT_EQ(next.first, 6334);
  EXPECT_EQ(next.second, 26500);
  EXPECT_EQ(paired.draws(), 4u);
  for (const uint32_t state : {0u, 0xFFFFFFFFu, 0x80000000u, 0x7FFF1234u}) {
    Random single;
    single.advance(Random::draws_between(single.state(), state, 32));
    Random pairs = single;
    for (int i = 0; i < 5; ++i) {
      const int a = single.draw();
      const int b = single.draw();
      const Random::Pair pair = pairs.draw_pair();
      EXPECT_EQ(pair.first, a) << state;
      EXPECT_EQ(pair.second, b) << state;
    }
    EXPECT_EQ(pairs.state(), single.state());
    EXPECT_EQ(pairs.draws(), single.draws());
  }
}

// Unseeded, the source draws as if seeded with 1; seed 65535 is the state
// 65535 (17440 first), not the sign-extended 0xFFFFFFFF (35 first).
TEST(Random, StartsAsSeededWithOneAndSeedsZeroExtended) {
  Random unseeded;
  for (int expected : {41, 18467, 6334}) EXPECT_EQ(unseeded.draw(), expected);
  Random seeded;
  seeded.seed(65535);
  EXPECT_EQ(seeded.draw(), 17440);
}

// Jumps against the same number of single draws, from states that differ in
// their high, low and middle bits.
TEST(Random, AdvanceGivesTheStateOfDrawingOneAtATime) {
  for (uint16_t seed : {0, 1, 2, 255, 20817, 65535}) {
    for (uint64_t draws : {0u, 1u, 2u, 3u, 16u, 255u, 1000u, 65536u, 131071u, 400000u}) {
      Random jumped;
      jumped.seed(seed);
      jumped.advance(draws);
      Random stepped;
      stepped.seed(seed);
      for (uint64_t i = 0; i < draws; ++i) stepped.draw();
      EXPECT_EQ(jumped.state(), stepped.state()) << seed << " " << draws;
    }
  }
}

// The state runs through one cycle of 2^32; its low 24 bits through one of 2^24.
TEST(Random, AdvanceWrapsAroundTheCycles) {
  for (uint32_t state : {0u, 1u, 0x9E3779B9u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Random::advanced(state, uint64_t{1} << 32), state);
    EXPECT_EQ(Random::advanced(state, (uint64_t{1} << 32) + 7), Random::advanced(state, 7));
    EXPECT_EQ(Random::advanced(state, uint64_t{1} << 24) & 0xFFFFFF, state & 0xFFFFFF);
    EXPECT_NE(Random::advanced(state, uint64_t{1} << 23) & 0xFFFFFF, state & 0xFFFFFF);
  }
}

TEST(Random, DrawsBetweenUndoesAdvance) {
  const uint32_t states[] = {0u, 1u, 65535u, 0x00FFFFFFu, 0x12345678u, 0xFFFFFFFFu};
  const uint32_t steps[] = {0u,          1u,          2u,          77u,         65536u,
                            0x00ABCDEFu, 0x00FFFFFFu, 0x01000000u, 0x7FFFFFFFu, 0xFFFFFFFFu};
  for (uint32_t from : states) {
    for (uint32_t k : steps) {
      const uint32_t to = Random::advanced(from, k);
      EXPECT_EQ(Random::draws_between(from, to, 32), k) << from << " " << k;
      EXPECT_EQ(Random::draws_between(from, to, 24), k & 0xFFFFFF) << from << " " << k;
      EXPECT_EQ(Random::draws_between(from, to, 1), k & 1) << from << " " << k;
    }
  }
}

}  // namespace mg
