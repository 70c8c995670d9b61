#include "missionkit/kit/world_load.h"

#include "missionkit/kit/kit_files.h"
#include "world/range_file.h"
#include "world/site_file.h"
#include "world/world_files.h"
#include "world/world_map_file.h"

namespace mg {

namespace kit {

std::string LoadedWorld::theatre_path() const {
  return join_path(dir, theatre_file_name(name));
}

std::string LoadedWorld::map_path() const {
  return join_path(dir, world_map_file_name(name));
}

std::string LoadedWorld::sites_path() const {
  return join_path(dir, site_file_name(name));
}

std::string LoadedWorld::ranges_path() const {
  return join_path(dir, range_file_name(name));
}

std::string LoadedWorld::real_missions_path() const {
  return join_path(dir, real_mission_file_name(name));
}

LoadedWorld read_world(const std::string& dir, const std::string& name) {
  PathFiles files;
  return read_world(files, dir, name);
}

LoadedWorld read_world(FileStore& files, const std::string& dir, const std::string& name) {
  LoadedWorld loaded;
  loaded.dir = dir;
  loaded.name = name;
  RunState& state = loaded.state;
  loaded.theatre = read_theatre_data(files, loaded.theatre_path(), state.theatre, &loaded.framing);
  loaded.map = read_world_map(files, loaded.map_path(), state.map);
  if (const Result<FileContent> file = files.read(loaded.map_path(), 0)) {
    loaded.map_size = static_cast<long>(file->size);
  }
  loaded.sites = read_site_file(files, loaded.sites_path(), state.sites);
  loaded.ranges = read_range_file(files, loaded.ranges_path(), state.ranges);
  return loaded;
}

}  // namespace kit

}  // namespace mg
