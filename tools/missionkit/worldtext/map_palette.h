// The colours of the map picture: terrain as render draws it, and each tile
// code in a strong colour of its own, so an image editor's colour picker
// tells the codes apart. The palette is the same for every world; only the
// palette index of a pixel, the map byte, has a meaning.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mg {

namespace kit {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  bool operator==(const Rgb&) const = default;
};

// Entry b is the colour of map byte b.
std::array<Rgb, 256> map_palette();

// "#rrggbb".
std::string colour_text(Rgb colour);

}  // namespace kit

}  // namespace mg
