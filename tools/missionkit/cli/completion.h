// Shell completion of missionkit, made from its verb table, so that what a
// shell offers and what missionkit takes never disagree.
#pragma once

#include <string>

namespace mg {

namespace kit {

// A bash script that completes missionkit's verbs, each verb's options, and
// its operands by kind: folders, files, a verb, and the worlds (WORLD.wld)
// and campaigns (WORLDNAME.cmp) of the folder named before them.
std::string bash_completion();

}  // namespace kit

}  // namespace mg
