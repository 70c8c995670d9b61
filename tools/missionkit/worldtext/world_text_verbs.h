// missionkit export DIR WORLD OUTDIR [--copies] and missionkit import INDIR
// DIR [--name WORLD]: a world as YAML and an indexed PNG that people edit,
// and back, losing nothing. Each returns the exit code; problems go to
// standard error as one line.
#pragma once

#include <string>
#include <vector>

namespace mg {

namespace kit {

int run_export(const std::vector<std::string>& args);
int run_import(const std::vector<std::string>& args);

}  // namespace kit

}  // namespace mg
