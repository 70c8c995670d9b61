#include "free/place_bits.h"

#include <algorithm>
#include <bit>

namespace mg {

namespace {

// The places of each parity within a word: place p is even at bit p % 64.
constexpr uint64_t kParityBits[2] = {0x5555555555555555, 0xAAAAAAAAAAAAAAAA};

// The set bits of one parity, added in fields: a machine without a popcount
// instruction would otherwise call a library function for each word.
uint32_t in_word(uint64_t word, int parity) {
  uint64_t x = (word >> parity) & kParityBits[0];                  // a 0 or 1 in each 2-bit field
  x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);  // 4-bit fields
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;                         // 8-bit fields
  return static_cast<uint32_t>((x * 0x0101010101010101) >> 56);
}

}  // namespace

PlaceBits::PlaceBits() : blocks_(new Block[kBlocks]) {
  // The words past the cycle in the last block, read by the counts.
  Block& last = blocks_[kBlocks - 1];
  std::fill(std::begin(last.words), std::end(last.words), 0);
}

uint32_t PlaceBits::part_start(uint32_t part, uint32_t parts) {
  const uint32_t blocks_a_part = (kBlocks + parts - 1) / parts;
  return std::min(kCycle, part * blocks_a_part * kBlockPlaces);
}

void PlaceBits::count(uint32_t first_place, uint32_t end_place) {
  const uint32_t end_block = (end_place + kBlockPlaces - 1) / kBlockPlaces;
  for (uint32_t block = first_place / kBlockPlaces; block < end_block; ++block) {
    std::array<uint32_t, 2> counted{};
    for (uint64_t bits : blocks_[block].words) {
      for (int parity = 0; parity < 2; ++parity) counted[parity] += in_word(bits, parity);
    }
    blocks_[block].before = counted;
  }
}

void PlaceBits::sum_counts() {
  std::array<uint32_t, 2> counted{};
  for (uint32_t block = 0; block < kBlocks; ++block) {
    const std::array<uint32_t, 2> within = blocks_[block].before;
    blocks_[block].before = counted;
    for (int parity = 0; parity < 2; ++parity) counted[parity] += within[parity];
  }
  totals_ = counted;
}

uint32_t PlaceBits::before(uint32_t place, int parity) const {
  const Block& block = blocks_[(place >> 6) / kBlockWords];
  const uint32_t word_in_block = (place >> 6) % kBlockWords;
  uint32_t counted = block.before[parity];
  for (uint32_t w = 0; w < word_in_block; ++w) counted += in_word(block.words[w], parity);
  const uint64_t below = (uint64_t{1} << (place & 63)) - 1;
  return counted + in_word(block.words[word_in_block] & below, parity);
}

uint64_t PlaceBits::before_unrolled(uint64_t place, int parity) const {
  return (place >> 24) * totals_[parity] +
         before(static_cast<uint32_t>(place & (kCycle - 1)), parity);
}

// The last block with at most k places before it holds the k-th.
uint32_t PlaceBits::nth(uint32_t k, int parity) const {
  const Block* const after = std::upper_bound(
      blocks_.get(), blocks_.get() + kBlocks, k,
      [parity](uint32_t wanted, const Block& block) { return wanted < block.before[parity]; });
  const uint32_t block = static_cast<uint32_t>(after - blocks_.get()) - 1;
  k -= blocks_[block].before[parity];
  for (uint32_t w = 0;; ++w) {
    uint64_t bits = blocks_[block].words[w] & kParityBits[parity];
    const uint32_t here = in_word(bits, parity);
    if (k >= here) {
      k -= here;
      continue;
    }
    for (; k != 0; --k) bits &= bits - 1;
    return (block * kBlockWords + w) * 64 + static_cast<uint32_t>(std::countr_zero(bits));
  }
}

uint32_t PlaceBits::draws_to_next(uint32_t place) const {
  const uint64_t parity = kParityBits[place & 1];
  uint32_t w = place >> 6;
  uint64_t bits = word(w) & parity & (~uint64_t{0} << (place & 63));
  while (bits == 0) {
    w = (w + 1) % kWords;
    bits = word(w) & parity;
  }
  const uint32_t next = w * 64 + static_cast<uint32_t>(std::countr_zero(bits));
  return (next - place) & (kCycle - 1);
}

}  // namespace mg
