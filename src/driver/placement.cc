/*
 * Writes the chosen targets and home base into the shared world store. Placing a target sets its
 * site's cell, then records the fine position, site offset included, in a target slot. Home bases
 * are the last map points, one per range.
 */
#include "driver/placement.h"

#include "driver/world_store.h"

void set_site_cell(int16_t site, int x, int y) {
  world.site_table[site].cell = cell_number(x, y);
}

void record_target(int slot, int16_t site, int x, int y) {
  Site& record = world.site_table[site];
  const int32_t fine_x = fine_position(x, record.offset_x);
  const int32_t fine_y = fine_position(y, record.offset_y);
  TargetSlot& target = world.target_slots[slot];
  target.fine_x = fine_x;
  target.fine_y = fine_y;
  target.site_index = site;
  // Slots 0 and 1 also fill waypoints and map points 1 and 2; slot 2 gets neither.
  if (slot < 2) {
    Waypoint& waypoint = world.waypoints[slot + 1];
    waypoint.fine_x = fine_x;
    waypoint.fine_y = fine_y;
    waypoint.x = coarse_from_fine(fine_x);
    waypoint.y = coarse_from_fine(fine_y);
    world.map_points[slot + 1].x = waypoint.x;
    world.map_points[slot + 1].y = waypoint.y;
  }
  record.mark_bits |= 0x4000;
  if (record.aux_word == 0) record.mark_bits |= 0x2000;
}

void place_target(int slot, int16_t site, int x, int y) {
  set_site_cell(site, x, y);
  record_target(slot, site, x, y);
}

int16_t home_base_index(int16_t range) {
  // With 20 points and 4 ranges, range 0 gets point 16; fewer points than ranges makes range 0's
  // index negative.
  return static_cast<int16_t>(world.map_point_count - world.range_count + range);
}

bool home_bases_present() {
  return world.map_point_count >= world.range_count;
}

void assign_home_base(int16_t range) {
  const int16_t base = home_base_index(range);
  world.target_slots[0].base_index = base;
  world.target_slots[1].base_index = base;
  const MapPoint& point = world.map_points[base];
  // Takeoff and landing share one base.
  for (Waypoint* waypoint : {&world.waypoints[0], &world.waypoints[3]}) {
    waypoint->x = point.x;
    waypoint->y = point.y;
    waypoint->fine_x = fine_from_coarse(point.x);
    waypoint->fine_y = fine_from_coarse(point.y);
  }
}
