// The theatre: map points (the last range_count of them are the home bases),
// the four waypoints and the three target slots of the mission being made.
// The theatre data file gives their first values; placing a target rewrites
// its slot and, for the primary and secondary, a waypoint and a map point.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace mg {

constexpr int kMaxMapPoints = 110;

struct Theatre {
  int16_t map_point_count = 0;
  MapPoint map_points[kMaxMapPoints] = {};
  Waypoint waypoints[4] = {};       // takeoff base, primary, secondary, landing base
  TargetSlot target_slots[3] = {};  // primary, secondary, tertiary
};

}  // namespace mg
