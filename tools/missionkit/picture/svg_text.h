// The small pieces every part of the picture writes: numbers as SVG lengths,
// escaped text, and how wide a line of text will be drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mg {

namespace kit {

// The scale of every picture: pixels per map cell, and the map's side.
constexpr int kCellPixels = 4;
constexpr int kMapPixels = 256 * kCellPixels;

// A white outline behind text, so it reads on any terrain.
constexpr const char* kHalo =
    "paint-order:stroke;stroke:#fff;stroke-width:3px;stroke-linejoin:round";

// A length with at most one decimal, without a trailing ".0".
std::string px(double value);

// A fine position in pixels of the picture.
double fine_to_px(int32_t fine);

// Text and attribute values with &, <, > and " escaped.
std::string xml_escape(const std::string& text);

// The advance of the text in pixels in the picture's sans-serif font, erring
// on the wide side, whichever common sans-serif font draws it.
double text_width(std::string_view text, double font_size, bool bold);

// The contrast ratio of two colours "#rrggbb" as WCAG 2 defines it, from 1
// to 21; 0 when either is written otherwise.
double contrast_ratio(const std::string& a, const std::string& b);

// The colour, darkened as little as needed for text on the white halo of
// kHalo to reach a contrast ratio of kReadableContrast (WCAG's AA for text).
constexpr double kReadableContrast = 4.5;
std::string readable_on_white(const std::string& colour);

// How far drawn glyphs reach above and below the baseline, per pixel of font size.
constexpr double kTextAscent = 0.96;
constexpr double kTextDescent = 0.26;

}  // namespace kit

}  // namespace mg
