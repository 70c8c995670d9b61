// The site reader on arbitrary bytes, and the two lookups on every table it
// accepts: the stepping search must give exactly what a plain scan gives.
#include "base/memory_files.h"
#include "harness.h"
#include "world/site_file.h"

namespace mg {

namespace {

void check_lookups(const SiteTable& sites) {
  harness::check(sites.count >= 0 && sites.count <= kMaxSites,
                 "a site count outside the table was accepted");
  for (int code = -130; code < 300; ++code) {
    int16_t first_scanned = -1;
    int16_t count_scanned = 0;
    for (int16_t i = 0; i < sites.count; ++i) {
      if (sites[i].stmp != code) continue;
      if (first_scanned < 0) first_scanned = i;
      ++count_scanned;
    }
    const SiteRun run = find_sites_by_stmp(static_cast<int16_t>(code), sites);
    harness::check(run.count == count_scanned,
                   "find_sites_by_stmp miscounts code " + std::to_string(code));
    if (run.count > 0)
      harness::check(run.first == first_scanned,
                     "find_sites_by_stmp misplaces code " + std::to_string(code));
    harness::check(first_site_with_stmp(static_cast<int16_t>(code), sites) == first_scanned,
                   "first_site_with_stmp misses code " + std::to_string(code));
  }
}

}  // namespace

}  // namespace mg

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mg;
  MemoryFiles files({{"w.mis", std::string(harness::input_bytes(data, size))}});
  SiteTable sites;
  if (harness::exit_code_of(load_sites(files, "w", sites)) < 0) check_lookups(sites);
  return 0;
}
