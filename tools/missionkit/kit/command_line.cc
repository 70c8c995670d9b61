#include "missionkit/kit/command_line.h"

#include "missionkit/kit/kit_files.h"

namespace mg {

namespace kit {

namespace {

struct VerbHelp {
  const char* name;
  const char* arguments;
  const char* purpose;
};

const VerbHelp kVerbHelp[] = {
    {"sample-world", "DIR [--name NAME] [--seed N]", "write a sample theatre into DIR"},
    {"check", "DIR WORLD [--seeds A-B]", "judge the files of WORLD in DIR and run every seed"},
    {"show", "FILE... [--json]", "decode files of the generator"},
    {"render", "DIR WORLD [-o FILE.svg]", "draw the map and the last mission"},
    {"add-loss", "FILE X Y ELEMENT", "append a loss to a losses file"},
    {"explain", "DIR WORLD MODE SEED [CAMPAIGN] [--json]",
     "tell the run missiongen would make on DIR, draw by draw"},
    {"survey", "DIR WORLD --mode M [--campaign NAME] [--seeds A-B] [--jobs N] [--json] [--svg FILE]",
     "run every seed of a mode on WORLD and tell what they give"},
};

const VerbHelp* find_verb(std::string_view verb) {
  for (const VerbHelp& help : kVerbHelp) {
    if (verb == help.name) return &help;
  }
  return nullptr;
}

}  // namespace

std::string usage_text() {
  std::string text = "usage: missionkit VERB ...\n";
  for (const VerbHelp& help : kVerbHelp) {
    const std::string synopsis = std::string(help.name) + " " + help.arguments;
    text += "  " + synopsis + std::string(synopsis.size() < 43 ? 43 - synopsis.size() : 1, ' ') +
            help.purpose + "\n";
  }
  return text +
         "  help [VERB]                                this text, or the usage of one verb\n"
         "  --version                                  the version of missionkit\n";
}

std::optional<std::string> verb_usage(std::string_view verb) {
  const VerbHelp* help = find_verb(verb);
  if (help == nullptr) return std::nullopt;
  return "usage: missionkit " + std::string(help->name) + " " + help->arguments + "\n  " +
         help->purpose + "\n";
}

void usage_error(std::string_view verb, const std::string& problem) {
  throw GiveUp{problem, 2, verb_usage(verb).value_or(usage_text())};
}

std::optional<long> parse_bounded_number(std::string_view text, long low, long high) {
  if (text.empty()) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Past high already: more digits only make it larger.
    if (value > (high - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low) return std::nullopt;
  return value;
}

long number_argument(std::string_view verb, std::string_view what, const std::string& text,
                     long low, long high) {
  const std::optional<long> value = parse_bounded_number(text, low, high);
  if (!value) {
    give_up(std::string(verb) + ": " + std::string(what) + " must be a whole number from " +
                std::to_string(low) + " to " + std::to_string(high) + ", not \"" + text + "\"",
            2);
  }
  return *value;
}

}  // namespace kit

}  // namespace mg
