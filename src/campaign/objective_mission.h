// The objective mission: the first mode -4 run of a campaign strikes the
// campaign objective itself.
#pragma once

#include <cstdint>

#include "base/binary_file.h"

void make_objective_mission(BinaryFile& run_log, int16_t site_index, uint8_t cell_x,
                            uint8_t cell_y);
