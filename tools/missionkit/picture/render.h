// missionkit render DIR WORLD [-o FILE.svg]: the world map with its ranges
// and home bases and the last mission's route and targets, as an SVG picture.
#pragma once

#include <optional>
#include <string>

#include "missionkit/kit/command_line.h"
#include "missionkit/kit/world_load.h"
#include "output/mission_file.h"

namespace mg {

namespace kit {

// The picture: the map, and the mission's route and targets when there is one.
std::string world_picture(const LoadedWorld& loaded, const std::optional<MissionFile>& mission);

Result<int> run_render(const Arguments& arguments);

}  // namespace kit

}  // namespace mg
