// The site reader on arbitrary bytes, and the two lookups on every table it
// accepts: the stepping search must give exactly what a plain scan gives.
#include "driver/world_store.h"
#include "harness.h"
#include "world/sites.h"

namespace {

void check_lookups() {
  harness::check(world.site_count >= 0 && world.site_count <= kMaxSites,
                 "a site count outside the table was accepted");
  for (int code = -130; code < 300; ++code) {
    int16_t first_scanned = -1;
    int16_t count_scanned = 0;
    for (int16_t i = 0; i < world.site_count; ++i) {
      if (world.site_table[i].stmp != code) continue;
      if (first_scanned < 0) first_scanned = i;
      ++count_scanned;
    }
    int16_t first = -1;
    const int16_t count = find_sites_by_stmp(static_cast<int16_t>(code), first);
    harness::check(count == count_scanned,
                   "find_sites_by_stmp miscounts code " + std::to_string(code));
    if (count > 0)
      harness::check(first == first_scanned,
                     "find_sites_by_stmp misplaces code " + std::to_string(code));
    harness::check(first_site_with_stmp(static_cast<int16_t>(code)) == first_scanned,
                   "first_site_with_stmp misses code " + std::to_string(code));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness::start_input();
  harness::write_file("w.mis", {reinterpret_cast<const char*>(data), size});
  if (harness::run_guarded([] { load_sites("w"); }) < 0) check_lookups();
  return 0;
}
