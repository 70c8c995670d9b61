/*
 * Fills the table that gives each of the 256 map bytes its colour, and turns colours to "#rrggbb"
 * text and back. Terrain bytes take the CSS text that the picture layers use and parse it to RGB;
 * tile codes get a computed hue instead. Both the HSL form of the CSS text and the tile codes go
 * through one HSL conversion.
 */
#include "missionkit/worldtext/map_palette.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "missionkit/picture/svg_layers.h"
#include "model/units.h"

namespace mg {

namespace kit {

namespace {

// Hue in degrees, saturation and lightness from 0 to 1, as CSS hsl() has them.
Rgb from_hsl(double hue, double saturation, double lightness) {
  // For i = 1 in tile_code_colour, hue 137.508 and lightness 0.42 give chroma 0.714, h 2.29 and
  // second 0.208; case 2 applies, m is 0.063, and the result is (16, 198, 69).
  const double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
  const double h = std::fmod(hue, 360.0) / 60.0;
  const double second = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0:
      r = chroma, g = second;
      break;
    case 1:
      r = second, g = chroma;
      break;
    case 2:
      g = chroma, b = second;
      break;
    case 3:
      g = second, b = chroma;
      break;
    case 4:
      r = second, b = chroma;
      break;
    default:
      r = chroma, b = second;
      break;
  }
  const double m = lightness - chroma / 2;
  auto channel = [m](double value) { return static_cast<uint8_t>(std::lround((value + m) * 255)); };
  return {channel(r), channel(g), channel(b)};
}

// render's terrain colours are "#rrggbb" or "hsl(h,s%,l%)".
Rgb from_css(const std::string& text) {
  unsigned r = 0, g = 0, b = 0;
  // Text in the hsl form fails at the "#", so the count is not 3 and the second pattern is tried.
  if (std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) {
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
  }
  double h = 0, s = 0, l = 0;
  std::sscanf(text.c_str(), "hsl(%lf,%lf%%,%lf%%)", &h, &s, &l);
  return from_hsl(h, s / 100, l / 100);
}

// Golden-angle steps of hue over three lightnesses: neighbouring codes
// differ in both, and no two of the 96 codes coincide.
Rgb tile_code_colour(int code) {
  const int i = code - kFirstTileCode;
  return from_hsl(i * 137.508, 0.85, 0.30 + 0.12 * (i % 3));
}

}  // namespace

MapColours map_palette() {
  std::array<Rgb, 256> palette;
  for (int value = 0; value < 256; ++value) {
    const uint8_t byte = static_cast<uint8_t>(value);
    // The choice goes by map_value, not by the raw byte, so bytes that it reads as negative are
    // terrain.
    palette[value] = map_value(byte) >= kFirstTileCode ? tile_code_colour(value)
                                                       : from_css(terrain_colour(byte));
  }
  return palette;
}

std::string colour_text(Rgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

std::optional<Rgb> colour_from_text(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  uint8_t channels[3] = {};
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    // Two digits make a channel: "a5" gives 10, then 10 * 16 + 5 = 165.
    channels[(i - 1) / 2] = static_cast<uint8_t>(channels[(i - 1) / 2] * 16 + digit);
  }
  return Rgb{channels[0], channels[1], channels[2]};
}

}  // namespace kit

}  // namespace mg
