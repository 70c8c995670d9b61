// The world map reader on arbitrary bytes: the map is the file's first
// 65,536 bytes, terrain 0 beyond a short file's end.
#include <algorithm>
#include <cstring>

#include "driver/world_store.h"
#include "harness.h"
#include "world/world_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness::start_input();
  std::memset(world.world_map, 0x5A, sizeof world.world_map);  // what a restore left
  harness::write_file("w.wld", {reinterpret_cast<const char*>(data), size});
  harness::check(harness::run_guarded([] { load_world_map("w"); }) < 0,
                 "an existing world map was refused");
  const size_t held = std::min<size_t>(size, kMapCells);
  harness::check(std::memcmp(world.world_map, data, held) == 0, "the map differs from the file");
  harness::check(std::all_of(world.world_map + held, world.world_map + kMapCells,
                             [](uint8_t cell) { return cell == 0; }),
                 "cells beyond a short file are not terrain 0");
  return 0;
}
