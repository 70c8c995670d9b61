// The four world files loaded by the generator's own readers, in the
// generator's order, with what each reader reported.
#pragma once

#include <string>

#include "base/load_status.h"
#include "model/run_state.h"
#include "world/theatre_file.h"

namespace mg {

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
  // What the readers filled, from the empty state of a run.
  RunState state;

  std::string path(const std::string& extension) const;
};

LoadedWorld read_world(const std::string& dir, const std::string& name);

}  // namespace kit

}  // namespace mg
