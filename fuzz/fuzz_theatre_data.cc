// The theatre data reader on arbitrary bytes: a map point count inside the
// table, or the run ends with its message.
#include <cstring>

#include "driver/world_store.h"
#include "harness.h"
#include "world/theatre_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness::start_input();
  harness::write_file("w.dat", {reinterpret_cast<const char*>(data), size});
  const int exit_code = harness::run_guarded([] { load_theatre_data("w"); });
  harness::check(std::memcmp(world.text_buffer, "w.dat", 6) == 0,
                 "text_buffer does not hold the file name");
  if (exit_code < 0) {
    harness::check(world.map_point_count >= 0 && world.map_point_count <= kMaxMapPoints,
                   "a map point count outside the table was accepted");
  }
  return 0;
}
