/*
 * Turns free text into a test name in one pass, holding back each gap until the next kept
 * character, so no underscore lands at the end; "a.b" and "a b" both give "a_b".
 */
#include "support/param_names.h"

#include <cctype>

namespace mg {

std::string param_name(std::string_view text) {
  std::string name;
  bool gap = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool digit_follows =
        i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
    if (std::isalnum(c) || (c == '-' && digit_follows)) {
      if (gap && !name.empty()) name += '_';
      name += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : "minus";
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

}  // namespace mg
