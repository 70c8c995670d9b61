// The names of the files a world is made of, in the one place this layer
// takes them from.
#pragma once

#include <array>
#include <string>

#include "campaign/balance_file.h"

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
  return {world + ".dat", world + ".wld", world + ".mis", world + ".rng", world + ".rel"};
}

// The saved map that mode -5 restores, copied as it is.
constexpr const char* kSavedMapName = "ds.sav";

// What export writes beside each other in its folder.
inline std::string yaml_file_name(const std::string& world) {
  return world + ".yaml";
}
inline std::string picture_file_name(const std::string& world) {
  return world + "-map.png";
}

}  // namespace kit

}  // namespace mg
