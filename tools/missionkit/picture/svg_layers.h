// The layers of the mission picture, each an SVG group drawn from the loaded
// world, at kCellPixels pixels per map cell (svg_text.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "missionkit/picture/map_labels.h"
#include "missionkit/picture/svg_text.h"
#include "model/range_set.h"
#include "model/site_table.h"
#include "model/theatre.h"
#include "model/world_map.h"
#include "output/mission_file.h"

namespace mg {

namespace kit {

// The opening of a picture of the given size, with its title.
std::string svg_start(int width, int height, const std::string& title);

// "M x,y h w v S h -w z": the path of a run of cells in one row.
std::string run_rect(int x, int y, int length);

// The colour of range r, of terrain values and of a site group's tile cells.
const char* range_colour(int r);
std::string terrain_colour(uint8_t value);
const char* group_colour(int group);

// For each tile code, the cell at the middle of its largest cluster (the
// cluster's cell nearest its centre), or -1 for a code on no cell: where
// one label or mark stands for every cell of the code.
std::vector<int> code_spots(const WorldMap& map);

// How the ranges are drawn: in their own colours, or as grey outlines under
// a picture whose colours tell something else.
enum class RangeTint { kOwnColours, kNeutral };

// The layers from the bottom up. Their markers and labels go to `labels`,
// whose layer is drawn over them all.
std::string terrain_layer(const WorldMap& map);
// The tile-coded cells in their sites' group colours; with labels, each code
// labelled once by the numbers of its sites, its code in the tooltip.
std::string tile_code_layer(const WorldMap& map, const SiteTable& sites, MapLabels* labels);
std::string range_layer(const RangeSet& ranges, MapLabels& labels,
                        RangeTint tint = RangeTint::kOwnColours);
std::string home_base_layer(const RangeSet& ranges, const Theatre& theatre, MapLabels& labels);
std::string mission_layer(const MissionFile& mission, MapLabels& labels);  // mission_layer.cc

}  // namespace kit

}  // namespace mg
