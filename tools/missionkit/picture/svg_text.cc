/*
 * Formats numbers and text for SVG, estimates how wide text will be drawn, and measures and
 * adjusts colour contrast. The functions keep no state. text_width sums per-character advances
 * from a table, while readable_on_white darkens a colour step by step until contrast_ratio is high
 * enough.
 */
#include "missionkit/picture/svg_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/units.h"

namespace mg {

namespace kit {

namespace {

// Advance widths in ems of the regular face of the widest common sans-serif
// font, rounded up; the other common ones are narrower.
double advance_ems(char c) {
  static const struct {
    const char* chars;
    double ems;
  } kWidths[] = {
      {"'", 0.28},   {"ijl", 0.28},    {"I", 0.30},
      {" .,", 0.32}, {":;|/", 0.34},   {"f", 0.36},
      {"-", 0.37},   {"t()[]!", 0.40}, {"r", 0.42},
      {"\"", 0.46},  {"_", 0.50},      {"?", 0.54},
      {"c", 0.55},   {"sz", 0.53},     {"k", 0.58},
      {"L", 0.56},   {"F", 0.58},      {"vxy", 0.60},
      {"aeo", 0.62}, {"E", 0.64},      {"bdghnpqu0123456789", 0.64},
      {"w", 0.82},   {"M", 0.87},      {"m", 0.98},
      {"W", 0.99},
  };
  for (const auto& entry : kWidths) {
    for (const char* k = entry.chars; *k != '\0'; ++k) {
      if (*k == c) return entry.ems;
    }
  }
  // Characters missing from the table take one broad width for capitals and another for the rest,
  // which includes bytes outside ASCII.
  return (c >= 'A' && c <= 'Z') ? 0.79 : 0.84;
}

}  // namespace

std::string px(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string out = text;
  if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
  // A small negative such as -0.04 prints as "-0.0" and is cut to "-0" above, so this test has to
  // follow the cut.
  if (out == "-0") out = "0";
  return out;
}

double fine_to_px(int32_t fine) {
  return static_cast<double>(fine) * kCellPixels / kFinePerCell;
}

// Works byte by byte, so a character of two UTF-8 bytes becomes two question marks.
std::string xml_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Only printable ASCII reaches the picture; other bytes of names are replaced.
        out += (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
                   ? c
                   : '?';
    }
  }
  return out;
}

namespace {

bool read_hex_colour(const std::string& colour, double (&rgb)[3]) {
  if (colour.size() != 7 || colour[0] != '#') return false;
  for (int c = 0; c < 3; ++c) {
    const std::string part = colour.substr(1 + 2 * c, 2);
    // Tested before stoi, which would throw on a part without digits and accept a sign or a space.
    if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    rgb[c] = std::stoi(part, nullptr, 16) / 255.0;
  }
  return true;
}

double relative_luminance(const double (&rgb)[3]) {
  double channel[3];
  for (int c = 0; c < 3; ++c) {
    channel[c] = rgb[c] <= 0.03928 ? rgb[c] / 12.92 : std::pow((rgb[c] + 0.055) / 1.055, 2.4);
  }
  // The weights add up to 1, so white has luminance 1 and black 0. Their contrast is then 1.05 /
  // 0.05 = 21.
  return 0.2126 * channel[0] + 0.7152 * channel[1] + 0.0722 * channel[2];
}

}  // namespace

double contrast_ratio(const std::string& a, const std::string& b) {
  double first[3], second[3];
  if (!read_hex_colour(a, first) || !read_hex_colour(b, second)) return 0;
  const double la = relative_luminance(first), lb = relative_luminance(second);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string readable_on_white(const std::string& colour) {
  double rgb[3];
  if (!read_hex_colour(colour, rgb)) return colour;
  std::string out = colour;
  // Five per cent darker a step: a few steps reach the ratio from any hue.
  while (contrast_ratio(out, "#ffffff") < kReadableContrast) {
    char text[8];
    // The unrounded channels carry over from step to step, so the truncation to whole bytes does
    // not add up. The loop ends because the colour tends to black, whose contrast with white is
    // 21.
    for (double& channel : rgb) channel *= 0.95;
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(rgb[0] * 255),
                  static_cast<int>(rgb[1] * 255), static_cast<int>(rgb[2] * 255));
    out = text;
  }
  return out;
}

double text_width(std::string_view text, double font_size, bool bold) {
  double ems = 0;
  // "ab" at size 12 is (0.62 + 0.64) * 12 = 15.12 pixels wide; in bold it is (1.26 * 1.1 + 0.12) *
  // 12, about 18.07.
  for (char c : text) ems += advance_ems(c);
  // Bold faces widen narrow letters the most.
  if (bold) ems = ems * 1.1 + 0.06 * static_cast<double>(text.size());
  return ems * font_size;
}

}  // namespace kit

}  // namespace mg
