// The world map as loaded: 256 rows of 256 bytes, cell (x, y) at y * 256 + x.
#pragma once

#include <array>
#include <cstdint>

#include "model/units.h"

namespace mg {

struct WorldMap {
  std::array<uint8_t, kMapCells> cells{};

  int8_t value(uint16_t cell) const { return map_value(cells[cell]); }
};

}  // namespace mg
