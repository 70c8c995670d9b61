/*
 * Reads a world's map straight into the caller's cells, then zeroes what the file did not cover;
 * the loader turns a failed read into a failure that ends the run.
 */
#include "world/world_map_file.h"

#include <algorithm>

#include "world/world_files.h"

namespace mg {

Status read_world_map(FileStore& files, const std::string& file_name, WorldMap& map) {
  // At most the map's size comes back, so a full-length file leaves the fill nothing to do.
  MG_ASSIGN_OR_RETURN(
      const size_t size,
      files.read_into(file_name, reinterpret_cast<char*>(map.cells.data()), map.cells.size()));
  // A short file leaves terrain 0 beyond its end.
  std::fill(map.cells.begin() + static_cast<std::ptrdiff_t>(size), map.cells.end(), 0);
  return {};
}

Status load_world_map(FileStore& files, const std::string& world_name, WorldMap& map) {
  if (const Status status = read_world_map(files, world_map_file_name(world_name), map);
      !status.ok()) {
    return status.failure().ends_run(std::string(kBadWorldMap) + " --> " + world_name,
                                     KeyWait::kYes, 2);
  }
  return {};
}

}  // namespace mg
