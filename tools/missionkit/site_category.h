// The campaign category of a site's kind_bits.
#pragma once

#include <cstdint>

namespace kit {

// The highest set bit of kind_bits & 0x7FFF, 0 when none is set.
int16_t site_category(uint16_t kind_bits);

}  // namespace kit
