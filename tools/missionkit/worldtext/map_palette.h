// The colours of the map picture: terrain as render draws it, and each tile
// code in a strong colour of its own, so an image editor's colour picker
// tells the codes apart. The palette is the same for every world; a world's
// YAML may give some bytes other colours, to read a picture an editor saved
// with colours of its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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
using MapColours = std::array<Rgb, 256>;
MapColours map_palette();

// "#rrggbb".
std::string colour_text(Rgb colour);
// The colour of "#rrggbb" (either case of hexadecimal digit), or nothing.
std::optional<Rgb> colour_from_text(const std::string& text);

}  // namespace kit

}  // namespace mg
