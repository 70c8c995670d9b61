// The single seeded random source of a run. Every choice of a mission comes
// from it, in a fixed order, so that a seed and the world files decide the
// mission.
#pragma once

#include <cstdint>

namespace mg {

// Linear congruential generator: state = state * 214013 + 2531011 (mod 2^32);
// each draw returns bits 16 to 30 of the new state, 0 to 32767. It counts
// its draws, so that a run can tell how many it made.
class Random {
 public:
  static constexpr uint32_t kMultiplier = 214013u;
  static constexpr uint32_t kIncrement = 2531011u;

  void seed(uint16_t seed) { state_ = seed; }
  int draw() {
    state_ = step(state_);
    ++draws_;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }
  // Two draws, the first and the second, as two calls of draw() give them.
  // The state after both comes from the state before in one step of its
  // own, so that the next pair need not wait for the first draw.
  struct Pair {
    int first;
    int second;
  };
  Pair draw_pair() {
    const uint32_t first = step(state_);
    state_ = state_ * kPairMultiplier + kPairIncrement;
    draws_ += 2;
    return {static_cast<int>((first >> 16) & 0x7FFF), static_cast<int>((state_ >> 16) & 0x7FFF)};
  }
  uint32_t state() const { return state_; }
  uint64_t draws() const { return draws_; }

  // The state after this many draws, as if each had been made: k steps of
  // the affine map compose, by repeated squaring, into one.
  void advance(uint64_t draws) {
    state_ = advanced(state_, draws);
    draws_ += draws;
  }

  static constexpr uint32_t step(uint32_t state) { return state * kMultiplier + kIncrement; }
  // Two steps as one: step(step(s)) == s * kPairMultiplier + kPairIncrement.
  static constexpr uint32_t kPairMultiplier = kMultiplier * kMultiplier;
  static constexpr uint32_t kPairIncrement = kIncrement * kMultiplier + kIncrement;
  static constexpr uint32_t advanced(uint32_t state, uint64_t draws) {
    uint32_t multiplier = kMultiplier;  // of 2^j steps
    uint32_t increment = kIncrement;
    uint32_t total_multiplier = 1;  // of the steps taken so far
    uint32_t total_increment = 0;
    for (; draws != 0; draws >>= 1) {
      if (draws & 1) {
        total_multiplier *= multiplier;
        total_increment = total_increment * multiplier + increment;
      }
      increment = (multiplier + 1) * increment;
      multiplier *= multiplier;
    }
    return state * total_multiplier + total_increment;
  }

  // How many draws take the state from `from` to one whose low `bits` bits
  // (1 to 32) are those of `to`: 0 to 2^bits - 1. The low bits alone run
  // through one cycle of length 2^bits, on which 2^j steps change bit j and
  // no lower bit, so the count is found bit by bit.
  static constexpr uint32_t draws_between(uint32_t from, uint32_t to, int bits) {
    uint32_t multiplier = kMultiplier;
    uint32_t increment = kIncrement;
    uint32_t draws = 0;
    for (int j = 0; j < bits; ++j) {
      const uint32_t bit = 1u << j;
      if ((from ^ to) & bit) {
        from = from * multiplier + increment;
        draws |= bit;
      }
      increment = (multiplier + 1) * increment;
      multiplier *= multiplier;
    }
    return draws;
  }

 private:
  uint32_t state_ = 1;
  uint64_t draws_ = 0;
};

}  // namespace mg
