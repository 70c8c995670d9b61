#include "missionkit/world_load.h"

#include "driver/world_store.h"
#include "missionkit/kit_files.h"
#include "world/ranges.h"
#include "world/sites.h"
#include "world/world_map.h"

namespace kit {

std::string LoadedWorld::path(const std::string& extension) const {
  return join_path(dir, name + extension);
}

LoadedWorld load_world(const std::string& dir, const std::string& name) {
  reset_world_store();
  LoadedWorld loaded;
  loaded.dir = dir;
  loaded.name = name;
  loaded.theatre = read_theatre_data(loaded.path(".dat"), &loaded.framing);
  loaded.map = read_world_map(loaded.path(".wld"));
  if (const auto bytes = read_whole_file(loaded.path(".wld"))) {
    loaded.map_size = static_cast<long>(bytes->size());
  }
  loaded.sites = read_site_file(loaded.path(".mis"));
  loaded.ranges = read_range_file(loaded.path(".rng"));
  return loaded;
}

}  // namespace kit
