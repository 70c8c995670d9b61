// The names of the files a world is made of, as this layer's YAML sections
// hold them (world/world_files.h forms each), and the names of what export
// writes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "world/world_files.h"

namespace mg {

namespace kit {

struct WorldFileNames {
  std::string theatre;
  std::string map;
  std::string sites;
  std::string ranges;
  std::string real_missions;
  std::string balance = kBalanceFileName;

  // In the order of the YAML's sections.
  std::array<std::string*, 6> all() {
    return {&theatre, &map, &sites, &ranges, &real_missions, &balance};
  }
  std::array<const std::string*, 6> all() const {
    return {&theatre, &map, &sites, &ranges, &real_missions, &balance};
  }
};

inline WorldFileNames world_file_names(const std::string& world) {
  return {theatre_file_name(world), world_map_file_name(world), site_file_name(world),
          range_file_name(world), real_mission_file_name(world)};
}

// What export writes beside each other in its folder.
inline std::string yaml_file_name(const std::string& world) {
  return world + ".yaml";
}
inline std::string picture_file_name(const std::string& world) {
  return world + "-map.png";
}
// The picture of ds.sav, when it is not the world's map.
inline std::string saved_picture_file_name(const std::string& world) {
  return world + "-saved-map.png";
}

}  // namespace kit

}  // namespace mg
