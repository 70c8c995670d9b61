#include "missionkit/kit/world_load.h"

#include "missionkit/kit/kit_files.h"
#include "world/range_file.h"
#include "world/site_file.h"
#include "world/world_files.h"
#include "world/world_map_file.h"

namespace mg {

namespace kit {

std::string LoadedWorld::path(const std::string& extension) const {
  return join_path(dir, name + extension);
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
  loaded.theatre =
      read_theatre_data(files, loaded.path(kTheatreExtension), state.theatre, &loaded.framing);
  loaded.map = read_world_map(files, loaded.path(kWorldMapExtension), state.map);
  if (const Result<FileContent> file = files.read(loaded.path(kWorldMapExtension), 0)) {
    loaded.map_size = static_cast<long>(file->size);
  }
  loaded.sites = read_site_file(files, loaded.path(kSiteExtension), state.sites);
  loaded.ranges = read_range_file(files, loaded.path(kRangeExtension), state.ranges);
  return loaded;
}

}  // namespace kit

}  // namespace mg
