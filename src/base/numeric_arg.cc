#include "base/numeric_arg.h"

namespace mg {

uint16_t parse_numeric_argument(std::string_view text) {
  // An argument is a C string: it ends at its first NUL.
  text = text.substr(0, text.find('\0'));
  size_t p = 0;
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    negative = (text[p] == '-');
    ++p;
  }
  // Unsigned arithmetic wraps, so the low 16 bits stay exact however long
  // the digit string is.
  uint32_t value = 0;
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
    value = value * 10u + static_cast<uint32_t>(text[p] - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<uint16_t>(value);
}

}  // namespace mg
