#include "missionkit/kit/command_line.h"

#include <gtest/gtest.h>

#include <optional>

namespace mg {

namespace {

TEST(ParseBoundedNumberTest, TakesOnlyWholeDecimalTextsInsideTheRange) {
  const struct {
    const char* text;
    long low, high;
    std::optional<long> value;
  } kCases[] = {
      {"0", 0, 255, 0},
      {"255", 0, 255, 255},
      {"0255", 0, 255, 255},
      {"256", 0, 255, std::nullopt},
      {"0", 1, 32767, std::nullopt},
      {"1", 1, 32767, 1},
      {"65535", 0, 65535, 65535},
      {"70000", 0, 65535, std::nullopt},
      {"", 0, 65535, std::nullopt},
      {"abc", 0, 65535, std::nullopt},
      {"12x", 0, 65535, std::nullopt},
      {"x12", 0, 65535, std::nullopt},
      {"-0", 0, 65535, std::nullopt},
      {"+1", 0, 65535, std::nullopt},
      {" 1", 0, 65535, std::nullopt},
      {"1 ", 0, 65535, std::nullopt},
      {"1.0", 0, 65535, std::nullopt},
      {"99999999999999999999999999", 0, 65535, std::nullopt},
      {"00000000000000000000000007", 0, 65535, 7},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(kit::parse_bounded_number(c.text, c.low, c.high), c.value)
        << "\"" << c.text << "\" in " << c.low << " to " << c.high;
  }
}

}  // namespace

}  // namespace mg
