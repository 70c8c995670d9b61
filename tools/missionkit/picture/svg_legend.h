// The legend beside the map: lines of text and colour swatches from the top
// down, and how much room they take, so the picture can make room for all.
#pragma once

#include <string>

namespace mg {

namespace kit {

class Legend {
 public:
  explicit Legend(int left) : left_(left), right_(left) {}

  // One line; the style's font-size and font-weight tell how wide it is.
  void line(const std::string& text, const std::string& style = "font-size:12px");
  // A swatch of the colour, filled or outlined, and its text.
  void swatch(const std::string& colour, const std::string& text, bool outline = false);
  // Small swatches, several to a line, for long lists of short names.
  void small_swatch(const std::string& colour, const std::string& text);
  void gap();

  // The right and bottom edges of what was drawn, in pixels.
  int right() const { return right_; }
  int bottom() const { return y_ - kLine + 6; }

  std::string take() const { return "<g id=\"legend\">\n" + out_ + "</g>\n"; }

 private:
  static constexpr int kLine = 16;
  static constexpr int kSmallColumns = 4;

  void text_at(int x, const std::string& text, const std::string& style);
  void end_small_row();

  int left_;
  int right_;
  int y_ = 24;
  int small_column_ = 0;  // the next small swatch's column in its line
  std::string out_;
};

// How the legend names a world's folder: its absolute path, the start cut
// off when it is long.
std::string folder_text(const std::string& dir);

}  // namespace kit

}  // namespace mg
