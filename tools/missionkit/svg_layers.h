// The layers of the mission picture, each an SVG group drawn from the loaded
// world, at kCellPixels pixels per map cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/range_set.h"
#include "model/site_table.h"
#include "model/theatre.h"
#include "model/world_map.h"
#include "output/mission_file.h"

namespace mg {

namespace kit {

constexpr int kCellPixels = 4;
constexpr int kMapPixels = 256 * kCellPixels;

// The opening of a picture width pixels wide and a map high, with its title.
std::string svg_start(int width, const std::string& title);

// Text and attribute values with &, <, > and " escaped.
std::string xml_escape(const std::string& text);

// The colour of range r, of terrain values and of a site group's tile cells.
const char* range_colour(int r);
std::string terrain_colour(uint8_t value);
const char* group_colour(int group);

std::string terrain_layer(const WorldMap& map);
std::string tile_code_layer(const WorldMap& map, const SiteTable& sites);
std::string range_layer(const RangeSet& ranges);
std::string home_base_layer(const RangeSet& ranges, const Theatre& theatre);
std::string mission_layer(const MissionFile& mission);

}  // namespace kit

}  // namespace mg
