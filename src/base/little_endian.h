// Records are read and written as their in-memory bytes, so they are
// little-endian images of memory; single words are decoded explicitly.
#pragma once

#include <bit>
#include <cstdint>

namespace mg {

static_assert(std::endian::native == std::endian::little,
              "the file records are little-endian images of memory");

inline uint16_t load_u16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t load_i16(const uint8_t* p) {
  return static_cast<int16_t>(load_u16(p));
}

}  // namespace mg
