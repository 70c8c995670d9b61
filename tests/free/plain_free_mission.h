// The free mission the plain way: every primary draw scans the whole map
// twice, testing ranges through the masks, and every nearby attempt tests its
// cell through the masks and looks its tile code up with the stepping search.
// Slow; it is the reference that the indexed free mission must match draw for
// draw and byte for byte.
#pragma once

#include <cstdint>

#include "base/binary_file.h"

int16_t plain_cell_in_range(int16_t r, int x, int y);
int16_t plain_range_of_cell(int x, int y);

int16_t plain_pick_random_primary(int16_t& primary);
int16_t plain_pick_nearby_secondary(int16_t range, int16_t primary, int16_t& secondary);
int16_t plain_pick_nearby_tertiary(int16_t range, int16_t primary, int16_t secondary);

// The loop, given up after max_passes passes: returns whether a pass completed.
bool plain_make_free_mission(BinaryFile& run_log, int max_passes);
