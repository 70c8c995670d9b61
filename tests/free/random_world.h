// Small random worlds for comparing the free mission with its plain form:
// few sites sharing few tile codes (terrain codes, codes 128 and up and codes
// found on no cell among them), overlapping ranges of random rows and
// densities, home bases among map points 0 to 2.
#pragma once

#include <cstdint>

#include "support/world_files.h"

namespace mg {

WorldFiles random_world(uint32_t seed);

}  // namespace mg
