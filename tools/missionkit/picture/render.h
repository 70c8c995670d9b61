// missionkit render DIR WORLD [-o FILE.svg]: the world map with its ranges
// and home bases and the last mission's route and targets, as an SVG picture.
#pragma once

#include "missionkit/kit/command_line.h"

namespace mg {

namespace kit {

Result<int> run_render(const Arguments& arguments);

}  // namespace kit

}  // namespace mg
