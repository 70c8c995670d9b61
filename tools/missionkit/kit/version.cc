/*
 * Puts the version string set by the build ahead of an output tree's own members, so that both
 * printers show it first.
 */
#include "missionkit/kit/version.h"

#include <utility>

#ifndef MISSIONKIT_VERSION
#error "the build defines MISSIONKIT_VERSION, the project's version"
#endif

namespace mg {

namespace kit {

const char* missionkit_version() {
  return MISSIONKIT_VERSION;
}

Node with_version(Node root) {
  root.members.insert(root.members.begin(),
                      NodeMember{"version", Node::string(MISSIONKIT_VERSION)});
  return root;
}

}  // namespace kit

}  // namespace mg
