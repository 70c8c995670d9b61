// The four world files loaded into the world store by the generator's own
// readers, in the generator's order, with what each reader reported.
#pragma once

#include <string>

#include "base/load_status.h"
#include "world/theatre_data.h"

namespace kit {

struct LoadedWorld {
  std::string dir;
  std::string name;
  LoadStatus theatre;
  TheatreDataFraming framing;
  LoadStatus map;
  long map_size = 0;  // bytes of the world map file
  LoadStatus sites;
  LoadStatus ranges;

  std::string path(const std::string& extension) const;
};

// Starts from an empty world store.
LoadedWorld load_world(const std::string& dir, const std::string& name);

}  // namespace kit
