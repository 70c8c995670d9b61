// Prints the sections of missionkit(1) that the verb table makes, for the
// build to put in the manual page.
#include <cstdio>

#include "missionkit/cli/verbs.h"

int main() {
  std::fputs(mg::kit::manual_sections().c_str(), stdout);
  return 0;
}
