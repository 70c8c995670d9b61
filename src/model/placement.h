// The two conventions by which every selection path records its choices.
#pragma once

#include <cstdint>

#include "model/site_table.h"
#include "model/theatre.h"

namespace mg {

// Records site s, standing on cell (x, y), as the target of slot k (0 primary,
// 1 secondary, 2 tertiary): the site's cell and marks, the slot's position
// and, for slots 0 and 1, waypoint k + 1 and map point k + 1.
void place_target(int slot, int16_t site, int x, int y, SiteTable& sites, Theatre& theatre);

// The site's cell word and the slot's fine position with the site's marks:
// place_target is set_site_cell followed by record_target.
void set_site_cell(int16_t site, int x, int y, SiteTable& sites);
void record_target(int slot, int16_t site, int x, int y, SiteTable& sites, Theatre& theatre);

// The home base of range r becomes takeoff and landing base. Every mission
// path first makes sure that home_bases_present().
void assign_home_base(int16_t range, int16_t range_count, Theatre& theatre);

// The map point index of range r's home base: the last range_count map
// points are the home bases, in range order.
int16_t home_base_index(int16_t range, int16_t range_count, const Theatre& theatre);

// Whether every range has its home base among the loaded map points; a
// theatre with fewer map points than ranges (a missing theatre data file,
// for one) gives some range none.
bool home_bases_present(int16_t range_count, const Theatre& theatre);

}  // namespace mg
