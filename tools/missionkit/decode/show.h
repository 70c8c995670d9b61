// missionkit show FILE... [--json]: every file the generator touches, decoded.
#pragma once

#include "missionkit/kit/command_line.h"

namespace mg {

namespace kit {

Result<int> run_show(const Arguments& arguments);

}  // namespace kit

}  // namespace mg
