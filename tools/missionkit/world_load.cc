/*
 * Reads the theatre, map, site and range files of one world into a single run state and keeps each
 * reader's status, so a failed read does not stop the ones after it.
 */
#include "missionkit/world_load.h"

#include "missionkit/kit_files.h"
#include "world/ranges.h"
#include "world/sites.h"
#include "world/world_map.h"

namespace mg {

namespace kit {

std::string LoadedWorld::path(const std::string& extension) const {
  return join_path(dir, name + extension);
}

LoadedWorld load_world(const std::string& dir, const std::string& name) {
  PathFiles files;
  LoadedWorld loaded;
  loaded.dir = dir;
  loaded.name = name;
  RunState& state = loaded.state;
  loaded.theatre = read_theatre_data(files, loaded.path(".dat"), state.theatre, &loaded.framing);
  loaded.map = read_world_map(files, loaded.path(".wld"), state.map);
  // The file is read again only to learn its size; when this fails, map_size keeps its initial 0.
  if (const Result<FileContent> file = files.read(loaded.path(".wld"), 0)) {
    loaded.map_size = static_cast<long>(file->size);
  }
  loaded.sites = read_site_file(files, loaded.path(".mis"), state.sites);
  loaded.ranges = read_range_file(files, loaded.path(".rng"), state.ranges);
  return loaded;
}

}  // namespace kit

}  // namespace mg
