// The world map file <world>.wld: 256 rows of 256 bytes, an image of the map.
#pragma once

#include <string>

#include "base/file_store.h"
#include "base/status.h"
#include "model/world_map.h"

namespace mg {

// Reads the first 65,536 bytes of the file. Cells beyond the end of a
// shorter file are terrain 0, whatever the map held before.
Status read_world_map(FileStore& files, const std::string& file_name, WorldMap& map);

// The head of the message of a run whose world map cannot be opened:
// "Bad World Map Specified --> <world>".
inline constexpr char kBadWorldMap[] = "Bad World Map Specified";

// Fails with kBadWorldMap when the file cannot be opened.
Status load_world_map(FileStore& files, const std::string& world_name, WorldMap& map);

}  // namespace mg
