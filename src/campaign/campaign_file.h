// The campaign file <world><campaign>.cmp: the whole state of a campaign
// between runs.
#pragma once

#include <cstdint>
#include <string>

#include "base/binary_file.h"

// Creates the campaign file from the world store, then removes the losses file.
void write_campaign_file(const std::string& world_name, const std::string& campaign_name,
                         int16_t entry_total, uint16_t seed);

// Fills the campaign state of the world store; returns the file, still open
// for reading and writing.
BinaryFile load_campaign_file(const std::string& world_name, const std::string& campaign_name);

// Rewrites objective_issued, mission_number, balance and rotation in place.
void save_campaign_state(BinaryFile& campaign_file);
