// An object in pages of its own: value-initialised however large, and
// destroyed once.
#include "base/populated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace mg {

namespace {

struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() { --alive; }
};

// Larger than a page many times over, as the run state is.
struct Large {
  std::array<uint8_t, 150000> bytes;
  int number;
  Counted counted;
};

TEST(Populated, HoldsOneValueInitialisedObjectForItsLifetime) {
  for (int round = 0; round < 2; ++round) {
    {
      const Populated<Large> large;
      EXPECT_EQ(Counted::alive, 1);
      EXPECT_TRUE(std::all_of((*large).bytes.begin(), (*large).bytes.end(),
                              [](uint8_t byte) { return byte == 0; }));
      EXPECT_EQ((*large).number, 0);
      // Written over its whole length, then given back.
      std::fill((*large).bytes.begin(), (*large).bytes.end(), uint8_t{0xA5});
      (*large).number = 7;
    }
    EXPECT_EQ(Counted::alive, 0);
  }
}

}  // namespace

}  // namespace mg
