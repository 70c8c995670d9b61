// The cells of one range as the free mission tests them.
#pragma once

#include <cstdint>

#include "model/range_set.h"

namespace mg {

// One range, read through its row masks in place: 32 bytes a row, column x
// at bit 0x80 >> (x % 8) of byte x / 8; rows outside the range are not in
// it. A view: valid while the range set it was taken from is unchanged.
struct RangeCells {
  uint8_t first_row = 0;
  uint8_t rows_after_first = 0;
  const uint8_t* masks = nullptr;

  // Without a branch on the row, which random cells would mispredict half
  // the time: a row outside is read as the last row, and its bit ignored.
  bool test(uint16_t cell) const {
    const unsigned row = (cell >> 8) - first_row;  // rows above the first wrap past the last
    const bool inside = row <= rows_after_first;
    const unsigned read_row = inside ? row : rows_after_first;
    const bool set =
        (masks[read_row * kMaskBytes + ((cell & 0xFF) >> 3)] & (0x80 >> (cell & 7))) != 0;
    return inside & set;
  }
};

inline RangeCells range_cells(int16_t r, const RangeSet& ranges) {
  const RangeRows& rows = ranges.rows[r];
  return {rows.first, static_cast<uint8_t>(rows.last - rows.first),
          &ranges.bits[static_cast<size_t>(ranges.first_mask[r]) * kMaskBytes]};
}

}  // namespace mg
