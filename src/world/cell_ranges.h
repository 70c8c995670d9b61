// The lowest range of every cell, found a row at a time from the masks.
#pragma once

#include "model/range_set.h"

namespace mg {

// Fills ranges.cell_range from the loaded masks.
void index_cell_ranges(RangeSet& ranges);

}  // namespace mg
