// missionkit's command line on top of every verb: the one table of what each
// verb takes and does, the usage texts and manual-page synopsis made from it,
// and a command line run against it.
#pragma once

#include <string>
#include <vector>

#include "missionkit/kit/command_line.h"

namespace mg {

namespace kit {

// Every verb, in the order the usage lists them.
const std::vector<VerbSpec>& verb_table();

// The usage text of missionkit: every verb with its arguments and purpose.
std::string usage_text();

// The SYNOPSIS and OPTIONS sections of missionkit(1), in roff.
std::string manual_sections();

// Runs missionkit on the arguments after the program's name: what a verb
// prints, or one line "missionkit: <problem>" on standard error; the exit
// code (2 for wrong usage, 1 for a failure).
int run_missionkit(const std::vector<std::string>& args);

}  // namespace kit

}  // namespace mg
