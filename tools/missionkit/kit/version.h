// The version of missionkit, which every JSON document it prints carries.
#pragma once

#include "missionkit/kit/node_tree.h"

namespace mg {

namespace kit {

const char* missionkit_version();

// The document with a "version" member first.
Node with_version(Node root);

}  // namespace kit

}  // namespace mg
