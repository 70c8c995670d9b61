// The mission file "missions.qvr": a fixed 664-byte record that describes the
// mission to the simulation, and the report that follows it in the run log.
#pragma once

#include <cstdint>
#include <string>

#include "base/binary_file.h"

constexpr int kMissionFileSize = 664;
constexpr const char* kMissionFileName = "missions.qvr";

// The 664 bytes of the mission in the world store. Re-derives the cell of each
// slot's site from the slot's position first, slot 0 to 2 in order.
std::string encode_mission_file(int16_t mission_count, const std::string& world_name);

// Writes the mission file in place of the old one (never a partial file) and
// appends the four report pieces to the run log; ends the run when the file
// cannot be written or the mission names no row of group_table.
void write_mission_file(int16_t mission_count, BinaryFile& run_log, const std::string& world_name);
