// Prints missionkit's bash completion, made from the verb table, for the build
// to install.
#include <cstdio>

#include "missionkit/cli/completion.h"

int main() {
  std::fputs(mg::kit::bash_completion().c_str(), stdout);
  return 0;
}
