// The site file <world>.mis and the lookups of sites by tile code.
#pragma once

#include <cstdint>
#include <string>

#include "base/load_status.h"

// Reads the named file into site_count and site_table. The count must lie
// within the table, the file must hold every record it announces, and the
// records must be sorted by stmp: the stepping search relies on it.
LoadStatus read_site_file(const std::string& file_name);

// Ends the run with "Bad World Specified" when the file cannot be opened or
// breaks the format's limits.
void load_sites(const std::string& world_name);

// The number of sites whose stmp equals code, 0 when there is none; when
// there are some, first is the lowest index among them. The code is the map
// byte widened with its sign, so a negative code never matches.
int16_t find_sites_by_stmp(int16_t code, int16_t& first);

// The lowest index of a site whose stmp equals code, or -1.
int16_t first_site_with_stmp(int16_t code);
