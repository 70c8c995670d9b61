#include "world/world_map_file.h"

#include <algorithm>
#include <cstring>

#include "world/world_files.h"

namespace mg {

LoadStatus read_world_map(FileStore& files, const std::string& file_name, WorldMap& map) {
  const std::optional<FileContent> file = files.read(file_name, kMapCells);
  if (!file) return LoadStatus::not_found();
  // A short file leaves terrain 0 beyond its end.
  const size_t size = std::min(file->bytes.size(), map.cells.size());
  std::memcpy(map.cells.data(), file->bytes.data(), size);
  std::fill(map.cells.begin() + static_cast<std::ptrdiff_t>(size), map.cells.end(), 0);
  return LoadStatus::ok();
}

Status load_world_map(FileStore& files, const std::string& world_name, WorldMap& map) {
  if (read_world_map(files, world_map_file_name(world_name), map).kind != LoadStatus::kOk) {
    return Failure{"Bad World Map Specified --> " + world_name, KeyWait::kYes, 2};
  }
  return {};
}

}  // namespace mg
