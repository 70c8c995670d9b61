/*
 * Loads a world's terrain through a FileStore, reading the bytes into memory first so that a
 * failed read leaves the map as it was.
 */
#include "world/world_map.h"

#include <algorithm>

namespace mg {

LoadStatus read_world_map(FileStore& files, const std::string& file_name, WorldMap& map) {
  // The limit keeps the copy below within the map's cells.
  const std::optional<FileContent> file = files.read(file_name, kMapCells);
  if (!file) return LoadStatus::not_found();
  map.cells.fill(0);
  std::copy(file->bytes.begin(), file->bytes.end(), map.cells.begin());
  return LoadStatus::ok();
}

Status load_world_map(FileStore& files, const std::string& world_name, WorldMap& map) {
  if (read_world_map(files, world_name + ".wld", map).kind != LoadStatus::kOk) {
    return Failure{"Bad World Map Specified --> " + world_name, KeyWait::kYes, 2};
  }
  return {};
}

}  // namespace mg
