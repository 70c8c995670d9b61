// missionkit: the generator's companion. It writes a sample world, judges a
// world, decodes every file the generator touches, draws a mission on its map
// and records losses between campaign missions.
#include <cstdio>
#include <string>
#include <vector>

#include "missionkit/add_loss.h"
#include "missionkit/check.h"
#include "missionkit/kit_files.h"
#include "missionkit/render.h"
#include "missionkit/sample_world.h"
#include "missionkit/show.h"
#include "missionkit/survey.h"

namespace mg {

namespace {

// This text is separate from kVerbs, so a new verb or option must be added here too. It goes to
// stdout when help is asked for, and to stderr when the command line names no verb or an unknown
// one.
constexpr const char* kUsage =
    "usage: missionkit VERB ...\n"
    "  sample-world DIR [--name NAME] [--seed N]  write a sample theatre into DIR\n"
    "  check DIR WORLD                            judge the files of WORLD in DIR\n"
    "  show FILE... [--json]                      decode files of the generator\n"
    "  render DIR WORLD [-o FILE.svg]             draw the map and the last mission\n"
    "  add-loss FILE X Y ELEMENT                  append a loss to a losses file\n"
    "  survey DIR WORLD --mode M [--campaign NAME] [--seeds A-B] [--jobs N] [--json] [--svg FILE]\n"
    "                                             run every seed of a mode on WORLD\n";

struct Verb {
  const char* name;
  int (*run)(const std::vector<std::string>& args);
};

const Verb kVerbs[] = {
    {"add-loss", kit::run_add_loss}, {"check", kit::run_check},
    {"render", kit::run_render},     {"sample-world", kit::run_sample_world},
    {"show", kit::run_show},         {"survey", kit::run_survey_command},
};

// Returns the exit code of the process: whatever the chosen verb returns, 0 for help, 2 for a name
// that matches nothing. Names must match whole, case included. Help is recognised only in the
// verb's place; in "show --help" it reaches the show verb as an ordinary argument.
int run_verb(const std::string& verb, const std::vector<std::string>& args) {
  for (const Verb& entry : kVerbs) {
    if (verb == entry.name) return entry.run(args);
  }
  if (verb == "--help" || verb == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::fprintf(stderr, "missionkit: unknown verb %s\n%s", verb.c_str(), kUsage);
  return 2;
}

}  // namespace

}  // namespace mg

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(mg::kUsage, stderr);
    return 2;
  }
  try {
    // The argc test above keeps argv + 2 within the array. A verb alone makes argc 2, so both ends
    // meet and the list is empty; "check DIR WORLD" makes it 4 and the list DIR, WORLD.
    return mg::run_verb(argv[1], std::vector<std::string>(argv + 2, argv + argc));
  } catch (const mg::kit::GiveUp& stop) {
    const std::string message = "missionkit: " + stop.problem + "\n";
    std::fwrite(message.data(), 1, message.size(), stdout);
    return stop.exit_code;
  }
}
