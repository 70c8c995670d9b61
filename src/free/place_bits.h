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
  // side; count() then counts the places of a part, and once every part is
  // counted, sum_counts() readies the counts. Part k of n starts at
  // part_start(k, n): parts are made of whole blocks.
  PlaceBits();
  static uint32_t part_start(uint32_t part, uint32_t parts);
  void set_word(uint32_t first_place, uint64_t bits) { word(first_place >> 6) = bits; }
  void count(uint32_t first_place, uint32_t end_place);
  void sum_counts();

  bool has(uint32_t place) const { return (word(place >> 6) >> (place & 63)) & 1; }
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
  // A count and the words after it fill one cache line, so that counting
  // the places before any place reads one line.
  static constexpr uint32_t kBlockWords = 7;
  static constexpr uint32_t kBlockPlaces = kBlockWords * 64;
  static constexpr uint32_t kBlocks = (kWords + kBlockWords - 1) / kBlockWords;
  struct alignas(64) Block {
    // The set places of each parity before the block; while parts are
    // counted, those within it.
    std::array<uint32_t, 2> before;
    uint64_t words[kBlockWords];  // place p at bit p % 64 of word p / 64
  };
  static_assert(sizeof(Block) == 64);

  uint64_t& word(uint32_t w) { return blocks_[w / kBlockWords].words[w % kBlockWords]; }
  uint64_t word(uint32_t w) const { return blocks_[w / kBlockWords].words[w % kBlockWords]; }

  std::unique_ptr<Block[]> blocks_;  // the last holds the last word alone
  std::array<uint32_t, 2> totals_{};
};

}  // namespace mg
