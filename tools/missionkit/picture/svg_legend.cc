/*
 * Draws the legend from the top down as SVG text, with the baseline of the next line in y_ and the
 * farthest right edge in right_. Each drawing call appends to out_ and moves y_ on; small swatches
 * fill a line column by column, and a call of another kind first ends a part-filled line. The text
 * that names the world's folder is made here too.
 */
#include "missionkit/picture/svg_legend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "missionkit/picture/svg_text.h"

namespace mg {

namespace kit {

namespace {

constexpr int kSwatchText = 26;   // from a swatch's left edge to its text
constexpr int kSmallColumn = 86;  // the width of a column of small swatches
constexpr size_t kLongestFolder = 60;

// atof stops at the unit, so "font-size:12px" gives 12.
double style_number(const std::string& style, const std::string& name, double otherwise) {
  const size_t at = style.find(name + ":");
  return at == std::string::npos ? otherwise : std::atof(style.c_str() + at + name.size() + 1);
}

std::string swatch_rect(int x, int y, const std::string& colour, bool outline) {
  // y is the text's baseline: the box reaches from 10 above it to 1 below.
  return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y - 10) +
         "\" width=\"18\" height=\"11\" " +
         (outline ? "fill=\"none\" stroke-width=\"2.5\" stroke=\"" : "stroke=\"#555\" fill=\"") +
         colour + "\"/>\n";
}

}  // namespace

void Legend::text_at(int x, const std::string& text, const std::string& style) {
  out_ += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y_) + "\" style=\"" +
          style + "\">" + xml_escape(text) + "</text>\n";
  const double width = text_width(text, style_number(style, "font-size", 12),
                                  style.find("font-weight:bold") != std::string::npos);
  right_ = std::max(right_, x + static_cast<int>(std::ceil(width)));
}

void Legend::end_small_row() {
  // A line filled to its last column has already been ended, so no blank line follows it.
  if (small_column_ == 0) return;
  small_column_ = 0;
  y_ += kLine;
}

void Legend::line(const std::string& text, const std::string& style) {
  end_small_row();
  text_at(left_, text, style);
  y_ += kLine;
}

void Legend::swatch(const std::string& colour, const std::string& text, bool outline) {
  end_small_row();
  out_ += swatch_rect(left_, y_, colour, outline);
  text_at(left_ + kSwatchText, text, "font-size:12px");
  y_ += kLine;
}

void Legend::small_swatch(const std::string& colour, const std::string& text) {
  const int x = left_ + small_column_ * kSmallColumn;
  out_ += swatch_rect(x, y_, colour, false);
  text_at(x + kSwatchText, text, "font-size:12px");
  if (++small_column_ == kSmallColumns) end_small_row();
}

void Legend::gap() {
  end_small_row();
  y_ += 10;
}

std::string folder_text(const std::string& dir) {
  const std::string given = dir.empty() ? "." : dir;
#ifdef _WIN32
  char* resolved = _fullpath(nullptr, given.c_str(), 0);
#else
  char* resolved = realpath(given.c_str(), nullptr);
#endif
  // When the path can't be resolved, the folder is named as given.
  std::string path = resolved != nullptr ? resolved : given;
  std::free(resolved);
  // The end is kept: of 70 characters the last 57 stay, which with the dots makes 60.
  if (path.size() > kLongestFolder) path = "..." + path.substr(path.size() - kLongestFolder + 3);
  return "folder " + path;
}

}  // namespace kit

}  // namespace mg
