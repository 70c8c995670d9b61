// The world map as a PNG of 256 x 256 pixels: the colour of pixel (x, y)
// tells the map byte of cell (x, y). Export writes it 8-bit indexed, the
// palette index being the byte; import reads it by colour, so a picture an
// image editor saved with another palette, or in RGB, reads the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/status.h"
#include "missionkit/worldtext/map_palette.h"

namespace mg {

namespace kit {

// The PNG file's bytes, with map_palette() and the program named in it;
// fails only when libpng does.
Result<std::string> map_picture(const std::vector<uint8_t>& cells, const std::string& software);

// The most a picture may take: 256 x 256 pixels of 16-bit RGBA inflate to
// half a megabyte, and an editor's extra chunks take some more.
constexpr size_t kMapPictureLimit = 8 << 20;

// The 65,536 cells of a PNG of 256 x 256 pixels in colour (indexed, RGB or
// RGBA, of any depth; alpha is not read): each pixel is the byte whose
// colour in palette it has, entry b being the colour of byte b, no two the
// same. Its shape is judged from its header before anything is inflated; a
// greyscale picture, a colour of no byte or anything else fails with one
// line naming the picture, exit code 1.
Result<std::vector<uint8_t>> read_map_picture(const std::string& bytes, const std::string& name,
                                              const MapColours& palette);

}  // namespace kit

}  // namespace mg
