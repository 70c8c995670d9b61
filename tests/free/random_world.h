// Small random worlds for comparing the free mission with its plain form:
// few sites sharing few tile codes (terrain codes, codes 128 and up and codes
// found on no cell among them), overlapping ranges of random rows and
// densities, home bases among map points 0 to 2.
#pragma once

#include <cstdint>

#include "support/world_files.h"

namespace mg {

WorldFiles random_world(uint32_t seed);

// Worlds of one to three ranges of one to twelve cells, scattered or in a
// block, at the map's edges too (row or column 255), overlapping now and
// then; each cell carries a code of three sites of one group, or terrain.
// Every search finds its target within a few attempts, so that the plain
// loop stays quick enough to compare with, though each cell still takes
// some 5,000 to 65,000 pairs.
WorldFiles small_range_world(uint32_t seed);

}  // namespace mg
