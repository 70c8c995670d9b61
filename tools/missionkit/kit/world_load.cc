/*
 * Loads a world's files through a file store into one LoadedWorld, with a separate status for each
 * file. The paths come from the directory and the world's name, the shared reader fills the run
 * state in place, and its reports are then moved over one by one. The map is asked for a second
 * time, for its size alone.
 */
#include "missionkit/kit/world_load.h"

#include <utility>
#include <vector>

#include "missionkit/kit/kit_files.h"
#include "world/world_files.h"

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
  // dir and name must be set before map_path is called below, since it builds the path from them.
  LoadedWorld loaded;
  loaded.dir = dir;
  loaded.name = name;
  std::vector<std::string> paths;
  for (const std::string& file : world_file_names(name)) paths.push_back(join_path(dir, file));
  WorldFileReads reads = read_each_world_file(files, paths, loaded.state);
  loaded.theatre = std::move(reads.theatre);
  loaded.framing = reads.framing;
  loaded.map = std::move(reads.map);
  loaded.sites = std::move(reads.sites);
  loaded.ranges = std::move(reads.ranges);
  // A limit of 0 asks for no content, as only the size is wanted. If this read fails, map_size
  // stays 0, the same as for an empty map.
  if (const Result<FileContent> file = files.read(loaded.map_path(), 0)) {
    loaded.map_size = static_cast<long>(file->size);
  }
  return loaded;
}

}  // namespace kit

}  // namespace mg
