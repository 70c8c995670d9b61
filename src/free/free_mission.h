// Free missions (mode -1): a primary drawn from the whole map, a secondary
// and a tertiary of its group inside its range, and its range's home base.
#pragma once

#include <cstdint>

#include "base/binary_file.h"
#include "free/free_index.h"

// Draws a site and one of its counting cells and places it as the primary.
// Returns the cell's first range, or -1 when the site has no counting cell
// (nothing is written then). primary is set to the drawn site either way.
int16_t pick_random_primary(const FreeMissionIndex& index, int16_t& primary);

// Repeats passes until one places all three targets, logging each primary
// that could not be placed, then assigns the home base. A world on which no
// pass can complete ends the run before the first draw.
void make_free_mission(BinaryFile& run_log);
