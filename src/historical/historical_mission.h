// Historical missions (mode -5), assembled from the recorded target cells of
// the real mission file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "historical/real_mission_file.h"

// Draws a group other than the file's last_group, two different records of
// it, places the first record as the primary and the second as secondary and
// tertiary, rewrites last_group in the file and takes the first record's home
// base. Ends the run when the file cannot be opened or is malformed, before
// any draw and with the file unchanged.
void make_historical_mission(const std::string& world_name);

// The smallest i with sizes[0] + ... + sizes[i] > r; r must lie below the sum
// of the sizes, so a group is picked with a chance in proportion to its size.
int16_t pick_weighted_group(int16_t r, std::span<const int16_t> sizes);

// Places the target of slot 0, 1 or 2 on the record's cell, on a site drawn
// among those whose stmp is the cell's map value. When no site has that
// value, nothing is drawn and the slot keeps what it held.
void place_record_target(const MissionRecord& record, int slot);
