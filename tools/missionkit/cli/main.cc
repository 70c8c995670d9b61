// missionkit: the generator's companion. It writes a sample world, judges a
// world, decodes every file the generator touches, draws a mission on its
// map, records losses between campaign missions, and tells and surveys runs.
#include <string>
#include <vector>

#include "base/console.h"
#include "missionkit/cli/verbs.h"

int main(int argc, char** argv) {
  // Its bytes as on Linux: on Windows "\n" stays "\n".
  mg::console_open();
  return mg::kit::run_missionkit(std::vector<std::string>(argv + 1, argv + argc));
}
