// Map cells and the two position units. A cell is 4096 fine units on a side;
// a coarse unit is 32 fine units.
#pragma once

#include <cstdint>

namespace mg {

constexpr int kMapSide = 256;
constexpr int kMapCells = kMapSide * kMapSide;
constexpr int kFinePerCell = 4096;

// x in the low byte, y in the high byte.
inline uint16_t cell_number(int x, int y) {
  return static_cast<uint16_t>(y * 256 + x);
}

// Each offset is widened with its sign before it is added.
inline int32_t fine_position(int cell, int16_t offset) {
  return cell * kFinePerCell + static_cast<int32_t>(offset);
}

// Arithmetic shift of the signed 32-bit value, then truncation to 16 bits:
// fine values from 1,048,560 up wrap to -32,768.
inline int16_t coarse_from_fine(int32_t fine) {
  return static_cast<int16_t>((fine + 16) >> 5);
}

// Home bases only: the coarse value is taken as unsigned.
inline int32_t fine_from_coarse(int16_t coarse) {
  return static_cast<int32_t>(static_cast<uint16_t>(coarse)) * 32;
}

// Map bytes are signed: 32 to 127 are tile codes, everything else terrain.
inline int8_t map_value(uint8_t byte) {
  return static_cast<int8_t>(byte);
}
constexpr int kFirstTileCode = 32;

}  // namespace mg
