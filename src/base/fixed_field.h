// Text in the fixed-size character fields of the file records.
#pragma once

#include <cstddef>
#include <string_view>

namespace mg {

// The first size bytes of the text, NUL bytes past its end.
template <size_t size>
void copy_text_field(char (&field)[size], std::string_view text) {
  for (size_t i = 0; i < size; ++i) field[i] = i < text.size() ? text[i] : '\0';
}

}  // namespace mg
