// The worlds the benchmarks and the floor comparison run on, written in code.
#pragma once

#include "support/world_files.h"

namespace mg {

// Ordinary worlds. Dense: 16 overlapping ranges of 120 rows (1,920 mask
// rows) over a map whose every cell carries one of the tile codes 32 to 127,
// 100 sites in six groups. Sparse: the four quadrants of a terrain map as
// ranges, 72 sites in six groups, each on a block of 64 cells.
WorldFiles dense_world();
WorldFiles sparse_world();

// Range 0 is one cell with the code of three sites of group 1, so their
// searches succeed after a few attempts; range 1 is one cell with the code
// of the only site of group 2, whose searches give up after 2,501 attempts
// each, some 330 million draws.
WorldFiles one_cell_world();
// The same with ranges of ten cells.
WorldFiles ten_cell_world();

// One range of four cells holding the codes of three sites of group 1; the
// other 97 sites stand only outside it, so most passes end at the primary
// draw with a failure line.
WorldFiles awkward_world();

}  // namespace mg
