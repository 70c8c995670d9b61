// The world map as an 8-bit indexed PNG of 256 x 256 pixels: the palette
// index of pixel (x, y) is the map byte of cell (x, y).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/status.h"

namespace mg {

namespace kit {

// The PNG file's bytes, with map_palette() and the program named in it;
// fails only when libpng does.
Result<std::string> map_picture(const std::vector<uint8_t>& cells, const std::string& software);

// The 65,536 cells of a PNG that is 256 x 256, 8-bit and indexed; anything
// else fails with one line naming the picture, exit code 1.
Result<std::vector<uint8_t>> read_map_picture(const std::string& bytes, const std::string& name);

}  // namespace kit

}  // namespace mg
