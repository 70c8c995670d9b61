// missionkit render DIR WORLD [-o FILE.svg]: the world map with its ranges
// and home bases and the last mission's route and targets, as an SVG picture.
#pragma once

#include <string>
#include <vector>

namespace mg {

namespace kit {

int run_render(const std::vector<std::string>& args);

}  // namespace kit

}  // namespace mg
