/*
 * Writes a chosen target or home base into the site table and theatre, keeping the copies of a
 * position in step. A target's cell and its site's offset give a fine position, from which the
 * coarse one is derived; a home base goes the other way, from coarse to fine. Site, slot and range
 * indexes are used unchecked, so callers must have validated them.
 */
#include "model/placement.h"

#include <initializer_list>

#include "model/units.h"

namespace mg {

void set_site_cell(int16_t site, int x, int y, SiteTable& sites) {
  sites[site].cell = cell_number(x, y);
}

void record_target(int slot, int16_t site, int x, int y, SiteTable& sites, Theatre& theatre) {
  Site& record = sites[site];
  // For x = 10 and offset_x = -100 the fine value is 40,960 - 100 = 40,860, and the coarse one
  // (40,860 + 16) >> 5 = 1,277.
  const int32_t fine_x = fine_position(x, record.offset_x);
  const int32_t fine_y = fine_position(y, record.offset_y);
  TargetSlot& target = theatre.target_slots[slot];
  target.fine_x = fine_x;
  target.fine_y = fine_y;
  target.site_index = site;
  // The shift by one leaves waypoint 0 to the takeoff base; the tertiary has no waypoint or map
  // point.
  if (slot < 2) {
    Waypoint& waypoint = theatre.waypoints[slot + 1];
    waypoint.fine_x = fine_x;
    waypoint.fine_y = fine_y;
    waypoint.x = coarse_from_fine(fine_x);
    waypoint.y = coarse_from_fine(fine_y);
    theatre.map_points[slot + 1].x = waypoint.x;
    theatre.map_points[slot + 1].y = waypoint.y;
  }
  record.mark_bits |= 0x4000;
  if (record.aux_word == 0) record.mark_bits |= 0x2000;
}

void place_target(int slot, int16_t site, int x, int y, SiteTable& sites, Theatre& theatre) {
  set_site_cell(site, x, y, sites);
  record_target(slot, site, x, y, sites, theatre);
}

int16_t home_base_index(int16_t range, int16_t range_count, const Theatre& theatre) {
  // With 12 map points and 4 ranges, ranges 0 to 3 get points 8 to 11.
  return static_cast<int16_t>(theatre.map_point_count - range_count + range);
}

bool home_bases_present(int16_t range_count, const Theatre& theatre) {
  return theatre.map_point_count >= range_count;
}

void assign_home_base(int16_t range, int16_t range_count, Theatre& theatre) {
  const int16_t base = home_base_index(range, range_count, theatre);
  theatre.target_slots[0].base_index = base;
  theatre.target_slots[1].base_index = base;
  const MapPoint& point = theatre.map_points[base];
  for (Waypoint* waypoint : {&theatre.waypoints[0], &theatre.waypoints[3]}) {
    waypoint->x = point.x;
    waypoint->y = point.y;
    waypoint->fine_x = fine_from_coarse(point.x);
    waypoint->fine_y = fine_from_coarse(point.y);
  }
}

}  // namespace mg
