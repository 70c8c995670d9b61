// missionkit show FILE... [--json]: every file the generator touches, decoded.
#pragma once

#include <string>
#include <vector>

namespace mg {

namespace kit {

int run_show(const std::vector<std::string>& args);

}  // namespace kit

}  // namespace mg
