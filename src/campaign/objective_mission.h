// The objective mission: the first mode -4 run of a campaign whose objective
// stands strikes the objective itself, with a secondary and a tertiary from
// the campaign lists.
#pragma once

#include <cstdint>

#include "base/binary_file.h"

// Sets the objective site's cell, then places it in slot 0 when the cell lies
// in a range. Returns that range, or -1 with only the cell written. Draws
// nothing.
int16_t place_objective_primary(int16_t site_index, uint8_t cell_x, uint8_t cell_y);

// The objective as primary, a secondary and a tertiary of its group, and the
// home base of its range. Nothing varies between attempts with a fixed
// objective, so an objective outside the ranges or short of two usable
// targets of its group ends the run instead of repeating for ever.
void make_objective_mission(BinaryFile& run_log, int16_t site_index, uint8_t cell_x,
                            uint8_t cell_y);
