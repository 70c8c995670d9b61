// Conversion of the numeric command-line arguments (mode and seed).
#pragma once

#include <cstdint>
#include <string_view>

namespace mg {

// Leading blanks and tabs are skipped, one optional sign is taken, then the
// decimal digits up to the first non-digit; no digits gives 0. The value is
// returned modulo 65,536: read it as int16_t for the mode, as uint16_t for
// the seed.
uint16_t parse_numeric_argument(std::string_view text);

}  // namespace mg
