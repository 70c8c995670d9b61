// A set of places of the cycle of the low 24 bits of the random state, one
// bit a place, that also counts: how many of its places of one parity lie
// before any place, and which is the k-th. Pairs drawn one after another
// start at places of one parity, so every question is asked of one parity.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace mg {

class PlaceBits {
 public:
  static constexpr uint32_t kCycle = uint32_t{1} << 24;
  static constexpr uint32_t kWords = kCycle / 64;

  // Every word is left unset: it must be written before it is read. Words
  // are written whole, so that parts of the cycle may be filled side by
  // side; count() then counts the places of a part, a whole number of
  // blocks, and, once every part is counted, sum_counts() readies the counts.
  static constexpr uint32_t kBlockPlaces = 512;
  PlaceBits();
  void set_word(uint32_t first_place, uint64_t bits) { words_[first_place >> 6] = bits; }
  void count(uint32_t first_place, uint32_t end_place);
  void sum_counts();

  bool has(uint32_t place) const { return (words_[place >> 6] >> (place & 63)) & 1; }
  // The set places of this parity.
  uint32_t total(int parity) const { return totals_[parity]; }
  // The set places of this parity in [0, place).
  uint32_t before(uint32_t place, int parity) const;
  // The set places of this parity in [0, place) of the cycle unrolled: a
  // place past the cycle is in a later round of it.
  uint64_t before_unrolled(uint64_t place, int parity) const;
  // The k-th set place of this parity, from 0; k must be below total().
  uint32_t nth(uint32_t k, int parity) const;
  // Draws from this place to the next set place of its parity, round the
  // cycle; there must be one.
  uint32_t draws_to_next(uint32_t place) const;

 private:
  static constexpr uint32_t kBlockWords = kBlockPlaces / 64;
  static constexpr uint32_t kBlocks = kWords / kBlockWords;

  std::unique_ptr<uint64_t[]> words_;  // place p at bit p % 64 of word p / 64
  // The set places of each parity before each block of words; while parts
  // are counted, those within the block.
  std::unique_ptr<std::array<uint32_t, 2>[]> before_block_;
  std::array<uint32_t, 2> totals_{};
};

}  // namespace mg
