// Map pictures as an image editor may save them, written with libpng: the
// cells' colours kept, their palette and colour type not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "missionkit/worldtext/map_palette.h"

namespace mg {

namespace kit {

enum class Resave {
  kReversedPalette,  // indexed, palette entry i the colour of byte 255 - i
  kUsedColours,      // indexed, a palette of only the colours used, darkest first, interlaced
  kRgb,
  kRgba,
  kGrey,
};

// The picture of the cells in the colours of palette, saved as how says.
std::string resaved_picture(const std::vector<uint8_t>& cells, const MapColours& palette,
                            Resave how);

// An RGB picture of 256 x 256 pixels, row by row.
std::string rgb_picture(const std::vector<Rgb>& pixels);

}  // namespace kit

}  // namespace mg
