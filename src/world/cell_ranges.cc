#include "world/cell_ranges.h"

#include <array>
#include <cstring>

namespace mg {

namespace {

// Mask byte b spread over eight cell bytes, in memory order: byte k is 0xFF
// when column k of the byte (bit 0x80 >> k) is set.
constexpr std::array<uint64_t, 256> kSpreadBits = [] {
  std::array<uint64_t, 256> spread{};
  for (int b = 0; b < 256; ++b) {
    for (int k = 0; k < 8; ++k) {
      if (b & (0x80 >> k)) spread[b] |= uint64_t{0xFF} << (8 * k);
    }
  }
  return spread;
}();

}  // namespace

// Row by row, the ranges from the highest down, each written over the cells
// it holds eight at a time, so that the lowest range holding a cell is the
// one left there.
void index_cell_ranges(RangeSet& ranges) {
  std::memset(ranges.cell_range.data(), 0xFF, ranges.cell_range.size());  // -1: no range
  for (int r = ranges.count - 1; r >= 0; --r) {
    const RangeRows& rows = ranges.rows[r];
    const uint64_t number = uint64_t{0x0101010101010101} * static_cast<uint8_t>(r);
    const uint8_t* mask = &ranges.bits[static_cast<size_t>(ranges.first_mask[r]) * kMaskBytes];
    for (int y = rows.first; y <= rows.last; ++y, mask += kMaskBytes) {
      int8_t* row = &ranges.cell_range[static_cast<size_t>(y) * kMapSide];
      uint64_t words[kMaskBytes / 8];
      std::memcpy(words, mask, sizeof words);
      if ((words[0] & words[1] & words[2] & words[3]) == ~uint64_t{0}) {
        std::memset(row, r, kMapSide);  // a whole row, as ranges often hold them
        continue;
      }
      for (int byte = 0; byte < kMaskBytes; ++byte) {
        if (mask[byte] == 0) continue;
        const uint64_t held = kSpreadBits[mask[byte]];
        uint64_t cells;
        std::memcpy(&cells, row + byte * 8, sizeof cells);
        cells = (cells & ~held) | (number & held);
        std::memcpy(row + byte * 8, &cells, sizeof cells);
      }
    }
  }
}

}  // namespace mg
