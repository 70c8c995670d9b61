// The theatre data reader on arbitrary bytes: a map point count inside the
// table, or a failure whose message names the file.
#include "base/memory_files.h"
#include "harness.h"
#include "world/theatre_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mg;
  MemoryFiles files({{"w.dat", std::string(harness::input_bytes(data, size))}});
  Theatre theatre;
  const Status status = load_theatre_data(files, "w", theatre);
  if (harness::exit_code_of(status) >= 0) {
    harness::check(status.failure().message.rfind("Bad Theatre Data Specified --> w.dat: ", 0) == 0,
                   "a refused theatre data file is not named in its message");
    return 0;
  }
  harness::check(theatre.map_point_count >= 0 && theatre.map_point_count <= kMaxMapPoints,
                 "a map point count outside the table was accepted");
  return 0;
}
