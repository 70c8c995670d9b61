// missionkit export DIR WORLD OUTDIR [--copies] and missionkit import INDIR
// DIR [--name WORLD]: a world as YAML and an indexed PNG that people edit,
// and back, losing nothing. Each returns the exit code; problems go to
// standard error as one line.
#pragma once

#include "base/status.h"
#include "missionkit/kit/command_line.h"

namespace mg {

namespace kit {

Result<int> run_export(const Arguments& arguments);
Result<int> run_import(const Arguments& arguments);

}  // namespace kit

}  // namespace mg
