// The colours of text on the map: WCAG's contrast ratio, and label colours
// darkened until they read on their white halo.
#include "missionkit/picture/svg_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "missionkit/picture/svg_layers.h"

namespace mg {

namespace {

using kit::contrast_ratio;
using kit::readable_on_white;

TEST(Contrast, RatiosAreWcagsFromOneToTwentyOne) {
  struct Case {
    const char* a;
    const char* b;
    double ratio;
  };
  const Case cases[] = {
      {"#000000", "#ffffff", 21.0}, {"#ffffff", "#000000", 21.0}, {"#777777", "#ffffff", 4.48},
      {"#f2c200", "#ffffff", 1.68}, {"#123456", "#123456", 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(contrast_ratio(c.a, c.b), c.ratio, 0.01) << c.a << " on " << c.b;
  }
  EXPECT_EQ(contrast_ratio("hsl(1,2%,3%)", "#ffffff"), 0);
  EXPECT_EQ(contrast_ratio("#12345", "#ffffff"), 0);
}

TEST(Contrast, EveryRangeAndTextColourReadsOnItsHaloAndDarkColoursStay) {
  for (int r = 0; r < 16; ++r) {
    const std::string colour = kit::range_colour(r);
    const std::string text = readable_on_white(colour);
    EXPECT_GE(contrast_ratio(text, "#ffffff"), kit::kReadableContrast) << colour;
    if (contrast_ratio(colour, "#ffffff") >= kit::kReadableContrast) {
      EXPECT_EQ(text, colour);
    }
  }
  // The tertiary target's yellow, darkened to an olive that still reads.
  const std::string tertiary = readable_on_white("#f2c200");
  EXPECT_GE(contrast_ratio(tertiary, "#ffffff"), kit::kReadableContrast);
  EXPECT_LT(contrast_ratio(tertiary, "#ffffff"), 5.5) << "darkened no more than needed";
  EXPECT_EQ(readable_on_white("hsl(1,2%,3%)"), "hsl(1,2%,3%)");
}

// Each swatch of the sample terrains is told from every other at a glance:
// coast and desert were 15 apart.
TEST(Contrast, TheSampleTerrainsAreApart) {
  const auto channel = [](const std::string& colour, int c) {
    return std::stoi(colour.substr(1 + 2 * c, 2), nullptr, 16);
  };
  for (uint8_t a = 0; a < 6; ++a) {
    for (uint8_t b = a + 1; b < 6; ++b) {
      const std::string first = kit::terrain_colour(a), second = kit::terrain_colour(b);
      double squares = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = channel(first, c) - channel(second, c);
        squares += d * d;
      }
      EXPECT_GE(std::sqrt(squares), 40) << first << " and " << second;
    }
  }
}

}  // namespace

}  // namespace mg
