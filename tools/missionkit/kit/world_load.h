// The four world files read by the generator's own readers, in a run's order
// (world/world_files.h), with what each reader reported. Unlike a run, which
// stops at the first file that fails, every file is read, so that each can
// be judged.
#pragma once

#include <string>

#include "base/file_store.h"
#include "base/status.h"
#include "model/run_state.h"
#include "world/theatre_file.h"

namespace mg {

namespace kit {

struct LoadedWorld {
  std::string dir;
  std::string name;
  Status theatre;
  TheatreDataFraming framing;
  Status map;
  long map_size = 0;  // bytes of the world map file
  Status sites;
  Status ranges;
  // What the readers filled, from the empty state of a run.
  RunState state;

  // DIR/ and the name world/world_files.h gives each file of the world.
  std::string theatre_path() const;
  std::string map_path() const;
  std::string sites_path() const;
  std::string ranges_path() const;
  std::string real_missions_path() const;
};

LoadedWorld read_world(const std::string& dir, const std::string& name);
// The same over a store whose files are named as join_path(dir, file name)
// names them (bare names for the dir ".").
LoadedWorld read_world(FileStore& files, const std::string& dir, const std::string& name);

}  // namespace kit

}  // namespace mg
