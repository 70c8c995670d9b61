#include "world/world_map.h"

#include <cstring>

#include "base/binary_file.h"
#include "base/fatal.h"
#include "driver/world_store.h"

LoadStatus read_world_map(const std::string& file_name) {
  BinaryFile file = BinaryFile::open(file_name, "rb");
  if (!file.is_open()) return LoadStatus::not_found();
  // Cells beyond the end of a short file are terrain, whatever the buffer
  // held before (the mode -5 restore copies through it).
  std::memset(world.world_map, 0, sizeof world.world_map);
  file.read(world.world_map, sizeof world.world_map);
  return LoadStatus::ok();
}

void load_world_map(const std::string& world_name) {
  if (read_world_map(world_name + ".wld").kind != LoadStatus::kOk) {
    fatal("Bad World Map Specified --> " + world_name, KeyWait::kYes, 2);
  }
}
