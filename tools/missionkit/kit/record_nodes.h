// The generator's shared records as readable fields: every decoder that meets
// a Site, a MapPoint, a Waypoint, a TargetSlot or a ListEntry shows it the
// same way.
#pragma once

#include <cstdint>
#include <string>

#include "missionkit/kit/node_tree.h"
#include "model/records.h"

namespace mg {

namespace kit {

// "(x, y)" of a cell.
std::string cell_text(int x, int y);

Node site_node(const Site& site);
Node map_point_node(const MapPoint& point);
Node waypoint_node(const Waypoint& waypoint, const std::string& role);
Node target_slot_node(const TargetSlot& slot, const std::string& role);
Node list_entry_node(const ListEntry& entry);

// The site's tail as text when it holds printable characters followed by NUL
// bytes only (the sample world names its sites so), else empty.
std::string site_name(const Site& site);

}  // namespace kit

}  // namespace mg
