// The range file <world>.rng: up to 16 regions of the map, each a run of row
// masks, each with a home base.
#pragma once

#include <cstdint>
#include <string>

#include "base/load_status.h"

// Reads the named file into range_count, range_rows, range_row_counts and
// range_bits, and indexes every cell's first range. The counts must lie
// within the format's limits and the file must hold every mask it announces.
LoadStatus read_range_file(const std::string& file_name);

// Ends the run with "Bad Range File Specified" when the file cannot be opened
// or breaks the format's limits.
void load_ranges(const std::string& world_name);

// 1 when cell (x, y) lies in range r (0 to range_count - 1), else 0.
int16_t cell_in_range(int16_t r, int16_t x, int16_t y);

// The lowest range that holds cell (x, y), or -1.
int16_t range_of_cell(int16_t x, int16_t y);
