/*
 * Checks parse_numeric_argument against a table: each text is converted once, and the 16-bit
 * result is compared both as signed and as unsigned.
 */
#include "base/numeric_arg.h"

#include <gtest/gtest.h>

namespace mg {

TEST(NumericArgument, ConvertsLikeTheFrontEndExpects) {
  struct Case {
    const char* text;
    int16_t as_mode;
    uint16_t as_seed;
  };
  // Values wrap modulo 65536: 70000 gives 70000 - 65536 = 4464, and -300 reads as 65236 unsigned.
  // Parsing stops at the first character that cannot continue the number; with no digits before
  // it, the result is 0.
  const Case cases[] = {
      {"42", 42, 42},
      {" 42", 42, 42},
      {"\t 7", 7, 7},
      {"+9", 9, 9},
      {"-1", -1, 65535},
      {"65535", -1, 65535},
      {"65536", 0, 0},
      {"70000", 4464, 4464},
      {"-2x", -2, 65534},
      {"-2.5", -2, 65534},
      {"abc", 0, 0},
      {"", 0, 0},
      {"- 5", 0, 0},
      {"+-5", 0, 0},
      {"-65537", -1, 65535},
      {"99999999999", static_cast<int16_t>(99999999999 % 65536), 99999999999 % 65536},
      {"  -300", -300, 65236},
      {"12abc", 12, 12},
  };
  for (const Case& c : cases) {
    const uint16_t value = parse_numeric_argument(c.text);
    EXPECT_EQ(static_cast<int16_t>(value), c.as_mode) << '"' << c.text << '"';
    EXPECT_EQ(value, c.as_seed) << '"' << c.text << '"';
  }
}

}  // namespace mg
