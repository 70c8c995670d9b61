// The world map reader on arbitrary bytes: the map is the file's first
// 65,536 bytes, terrain 0 beyond a short file's end.
#include <algorithm>
#include <cstring>

#include "base/memory_files.h"
#include "harness.h"
#include "world/world_map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mg;
  MemoryFiles files({{"w.wld", std::string(harness::input_bytes(data, size))}});
  WorldMap map;
  map.cells.fill(0x5A);  // what an earlier map left
  harness::check(harness::exit_code_of(load_world_map(files, "w", map)) < 0,
                 "an existing world map was refused");
  const size_t held = std::min<size_t>(size, kMapCells);
  harness::check(std::memcmp(map.cells.data(), data, held) == 0, "the map differs from the file");
  harness::check(std::all_of(map.cells.begin() + static_cast<std::ptrdiff_t>(held), map.cells.end(),
                             [](uint8_t cell) { return cell == 0; }),
                 "cells beyond a short file are not terrain 0");
  return 0;
}
