// missionkit: the generator's companion. It writes a sample world, judges a
// world, decodes every file the generator touches, draws a mission on its map
// and records losses between campaign missions.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "missionkit/losses/add_loss.h"
#include "missionkit/check/check.h"
#include "missionkit/kit/command_line.h"
#include "missionkit/explain/explain.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/picture/render.h"
#include "missionkit/sample/sample_world.h"
#include "missionkit/decode/show.h"
#include "missionkit/survey/survey.h"

#ifndef MISSIONKIT_VERSION
#error "the build defines MISSIONKIT_VERSION, the project's version"
#endif

namespace mg {

namespace {

struct Verb {
  const char* name;
  int (*run)(const std::vector<std::string>& args);
};

const Verb kVerbs[] = {
    {"add-loss", kit::run_add_loss},         {"check", kit::run_check},
    {"explain", kit::run_explain},           {"render", kit::run_render},
    {"sample-world", kit::run_sample_world}, {"show", kit::run_show},
    {"survey", kit::run_survey_command},
};

bool is_help(const std::string& arg) {
  return arg == "-h" || arg == "--help" || arg == "help";
}

// Asked-for help goes to standard output.
int print_help(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return 0;
}

int run_command_line(const std::string& verb, const std::vector<std::string>& args) {
  if (verb == "--version") {
    if (!args.empty()) kit::usage_error("", "--version takes no arguments");
    std::printf("missionkit %s\n", MISSIONKIT_VERSION);
    return 0;
  }
  if (is_help(verb)) {
    if (args.empty()) return print_help(kit::usage_text());
    if (args.size() > 1) kit::usage_error("", "help takes at most one verb");
    const std::optional<std::string> usage = kit::verb_usage(args[0]);
    if (!usage) kit::usage_error("", "unknown verb " + args[0]);
    return print_help(*usage);
  }
  for (const Verb& entry : kVerbs) {
    if (verb != entry.name) continue;
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
      return print_help(*kit::verb_usage(verb));
    }
    return entry.run(args);
  }
  kit::usage_error("", "unknown verb " + verb);
}

// Errors go to standard error after what was already printed.
int report(const kit::GiveUp& stop) {
  std::fflush(stdout);
  std::fprintf(stderr, "missionkit: %s\n%s", stop.problem.c_str(), stop.usage.c_str());
  return stop.exit_code;
}

}  // namespace

}  // namespace mg

int main(int argc, char** argv) {
  try {
    if (argc < 2) mg::kit::usage_error("", "no verb given");
    return mg::run_command_line(argv[1], std::vector<std::string>(argv + 2, argv + argc));
  } catch (const mg::kit::GiveUp& stop) {
    return mg::report(stop);
  }
}
