// The world map file <world>.wld: 256 rows of 256 bytes, an image of
// world_map.
#pragma once

#include <string>

#include "base/load_status.h"

// Reads the first 65,536 bytes of the file. Cells beyond the end of a
// shorter file are terrain 0, whatever the storage held before.
LoadStatus read_world_map(const std::string& file_name);

// Ends the run with "Bad World Map Specified" when the file cannot be opened.
void load_world_map(const std::string& world_name);
