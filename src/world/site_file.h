// The site file <world>.mis and the lookups of sites by tile code.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_store.h"
#include "base/status.h"
#include "model/site_table.h"

namespace mg {

// The count and the most sites a table holds.
constexpr size_t kSiteFileLimit = sizeof(int16_t) + sizeof(Site) * kMaxSites;

// Reads the named file into the table. The count must lie within the table,
// the file must hold every record it announces, and the records must be
// sorted by stmp: the stepping search relies on it.
Status read_site_file(FileStore& files, const std::string& file_name, SiteTable& sites);

// The head of the message of a run whose site file cannot be opened or
// breaks the format's limits: "Bad World Specified --> ...".
inline constexpr char kBadWorld[] = "Bad World Specified";

// Fails with kBadWorld when the file cannot be opened or breaks the format's
// limits.
Status load_sites(FileStore& files, const std::string& world_name, SiteTable& sites);

// The sites of one tile code: count 0 when there is none; otherwise first is
// the lowest index among them.
struct SiteRun {
  int16_t first = 0;
  int16_t count = 0;
};

// The code is the map byte widened with its sign, so a negative code never
// matches. Steps through the table from its middle as the generator always
// has, which can miss a code that some site has.
SiteRun find_sites_by_stmp(int16_t code, const SiteTable& sites);

// The lowest index of a site whose stmp equals code, or -1.
int16_t first_site_with_stmp(int16_t code, const SiteTable& sites);

}  // namespace mg
