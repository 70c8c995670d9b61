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
  void seed(uint16_t seed) { state_ = seed; }
  int draw() {
    state_ = state_ * 214013u + 2531011u;
    ++draws_;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }
  uint32_t state() const { return state_; }
  uint64_t draws() const { return draws_; }

 private:
  uint32_t state_ = 1;
  uint64_t draws_ = 0;
};

}  // namespace mg
