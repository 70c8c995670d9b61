/*
 * Holds the table of verbs and runs a command line by it. run_missionkit() passes the arguments to
 * run_command_line(), which finds the verb, answers a request for help, has read_arguments() check
 * the rest against the verb's entry and calls the verb's function. Failures come back as results
 * and are printed in one place. The usage text, the manual sections and, through verb_table(),
 * other users of the table are made from the same entries, so a change to an entry shows in all of
 * them.
 */
#include "missionkit/cli/verbs.h"

#include <cstdio>
#include <optional>

#include "missionkit/check/check.h"
#include "missionkit/decode/show.h"
#include "missionkit/explain/explain.h"
#include "missionkit/kit/version.h"
#include "missionkit/losses/add_loss.h"
#include "missionkit/picture/render.h"
#include "missionkit/report/report.h"
#include "missionkit/sample/sample_world.h"
#include "missionkit/survey/survey.h"
#include "missionkit/worldtext/world_text_verbs.h"

namespace mg {

namespace kit {

namespace {

// The fields are the long name, the short letter or 0, the word shown for the value or a null
// pointer for a plain switch, and the purpose; a fifth one marks a required option. Options that
// several verbs share are kept here so that their wording agrees.
constexpr OptionSpec kJson = {"json", 0, nullptr, "print JSON in place of text"};
constexpr OptionSpec kSeeds = {"seeds", 0, "A-B", "run seeds A to B only (a seed A alone: A-A)"};

// Declared ahead because the table names it, while its body needs the table through find_verb().
Result<int> run_help(const Arguments& arguments);

// Every verb, in the order the usage lists them.
const std::vector<VerbSpec> kVerbs = {
    {"sample-world",
     "DIR",
     1,
     1,
     {{"name", 0, "NAME", "the world's name (ds)"},
      {"seed", 0, "N", "the seed the world is made from, 0 to 65535 (1)"}},
     "write a sample theatre into DIR",
     run_sample_world},
    {"check",
     "DIR WORLD",
     2,
     2,
     {kSeeds},
     "judge the files of WORLD in DIR and run every seed",
     run_check},
    {"show", "FILE...", 1, kAnyCount, {kJson}, "decode files of the generator", run_show},
    {"render",
     "DIR WORLD",
     2,
     2,
     {{"output", 'o', "FILE.svg", "where the picture goes (DIR/WORLD.svg)"},
      {"campaign", 0, "NAME", "cross out the targets the campaign's losses file destroyed"}},
     "draw the map and the last mission",
     run_render},
    {"add-loss", "FILE X Y ELEMENT", 4, 4, {}, "append a loss to a losses file", run_add_loss},
    {"explain",
     "DIR WORLD MODE SEED [CAMPAIGN]",
     4,
     5,
     {kJson},
     "tell the run missiongen would make on DIR, draw by draw",
     run_explain},
    {"survey",
     "DIR WORLD",
     2,
     2,
     {{"mode", 0, "M", "the run mode, -32768 to 32767", true},
      {"campaign", 0, "NAME", "the campaign, for the campaign modes"},
      kSeeds,
      {"jobs", 0, "N", "threads, 1 to 1024 (one per processor)"},
      kJson,
      {"svg", 0, "FILE", "draw the targets' cells into FILE too"}},
     "run every seed of a mode on WORLD and tell what they give",
     run_survey_command},
    {"report",
     "DIR WORLD",
     2,
     2,
     {{"output", 'o', "FILE.html", "where the report goes (DIR/WORLD.html)"},
      kSeeds,
      {"missions", 0, "S,S,...", "the seeds drawn and explained per mode (the first three)"}},
     "show what WORLD gives, every mode surveyed, as one HTML page",
     run_report},
    {"export",
     "DIR WORLD OUTDIR",
     3,
     3,
     {{"copies", 0, nullptr, "copy WORLD's campaign and losses files too"}},
     "write WORLD as YAML and a map picture into OUTDIR",
     run_export},
    {"import",
     "INDIR DIR",
     2,
     2,
     {{"name", 0, "WORLD", "the world's name in DIR, and which YAML of INDIR to read"}},
     "write the world of INDIR's YAML and picture into DIR",
     run_import},
    {"help", "[VERB]", 0, 1, {}, "this text, or the usage of one verb", run_help},
};

// Names must match in full, with no abbreviations. The result points into the table, which lasts
// as long as the program, and is null for an unknown name, so each caller tests it.
const VerbSpec* find_verb(const std::string& name) {
  for (const VerbSpec& verb : kVerbs) {
    if (name == verb.name) return &verb;
  }
  return nullptr;
}

// Asked-for help goes to standard output.
int print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  // The 0 becomes the exit code, so that a caller can return the call itself as its result.
  return 0;
}

Result<int> run_help(const Arguments& arguments) {
  if (arguments.operands.empty()) return print(usage_text());
  const VerbSpec* verb = find_verb(arguments.operands[0]);
  if (verb == nullptr) return usage_failure("", "unknown verb " + arguments.operands[0]);
  return print(verb_usage(*verb));
}

// "-h" or "--help" anywhere before "--" asks for the verb's usage.
bool asks_for_help(const std::vector<std::string>& args) {
  // The scan does not know which options take values, so "-h" counts even where a value would
  // stand. After "--" it is an ordinary operand.
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "-h" || arg == "--help") return true;
  }
  return false;
}

Result<int> run_command_line(const std::vector<std::string>& args) {
  if (args.empty()) return usage_failure("", "no verb given");
  const std::string& name = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // Not a verb of the table, so it is dealt with before the lookup, which would call it unknown.
  if (name == "--version") {
    if (!rest.empty()) return usage_failure("", "--version takes no arguments");
    std::printf("missionkit %s\n", missionkit_version());
    return 0;
  }
  // Empty arguments make run_help() print the whole usage; words after the option are not looked
  // at.
  if (name == "-h" || name == "--help") return run_help(Arguments{});
  const VerbSpec* verb = find_verb(name);
  if (verb == nullptr) return usage_failure("", "unknown verb " + name);
  // Help is answered before the arguments are read. Otherwise "survey --help" would fail for its
  // missing operands and its required mode in place of printing the usage.
  if (asks_for_help(rest)) return print(verb_usage(*verb));
  // A failure to read the arguments returns from here, so the verb's function only runs with
  // arguments that fit its entry.
  MG_ASSIGN_OR_RETURN(const Arguments arguments, read_arguments(*verb, rest));
  return verb->run(arguments);
}

// Text for roff: a backslash and minus signs escaped.
std::string roff(const std::string& text) {
  std::string out;
  // One pass over the characters keeps the added backslashes from being escaped again: "--mode"
  // gets one backslash before each minus sign and no more.
  for (char c : text) {
    if (c == '-') {
      out += "\\-";
    } else if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

const std::vector<VerbSpec>& verb_table() {
  return kVerbs;
}

std::string usage_text() {
  std::string text = "usage: missionkit VERB ...\n";
  // Every purpose starts in one column; a synopsis that reaches it has its
  // purpose on the next line.
  constexpr size_t kColumn = 45;
  const auto line = [&text](const std::string& what, const std::string& purpose) {
    std::string entry = "  " + what;
    // At least two spaces must part the synopsis from its purpose. A synopsis of 41 characters
    // makes an entry of 43 and fits; one of 42 gets a line of its own, and the purpose follows
    // after 45 spaces. The test also keeps the unsigned subtraction below from going under zero.
    if (entry.size() + 2 > kColumn) {
      text += entry + "\n";
      entry.clear();
    }
    text += entry + std::string(kColumn - entry.size(), ' ') + purpose + "\n";
  };
  for (const VerbSpec& verb : kVerbs) line(synopsis(verb), verb.purpose);
  // Added by hand, as it has no entry in the table.
  line("--version", "the version of missionkit");
  return text;
}

std::string manual_sections() {
  std::string text = ".SH SYNOPSIS\n";
  // Only text from the table goes through roff(). The fixed parts already carry their escapes and
  // their requests, which a second pass would spoil.
  for (const VerbSpec& verb : kVerbs) text += ".B missionkit\n" + roff(synopsis(verb)) + "\n.br\n";
  text += ".B missionkit\n\\-h | \\-\\-help | \\-\\-version\n";
  text +=
      ".SH OPTIONS\nEvery verb reads its options anywhere among its operands, as\n"
      ".BI \\-\\-option \" value\"\nor\n.BI \\-\\-option= value\\fR;\n"
      ".B \\-\\-\nends the options. A number with a minus sign is an operand.\n"
      ".B \\-h\nor\n.B \\-\\-help\nprints the verb's usage.\n";
  for (const VerbSpec& verb : kVerbs) {
    // A verb without options gets no heading, which would stand over nothing.
    if (verb.options.empty()) continue;
    text += ".SS " + roff(verb.name) + "\n";
    for (const OptionSpec& option : verb.options) {
      std::string name = std::string("--") + option.name;
      // The short form goes in front, and the value is added once at the end: "-o, --output
      // FILE.svg".
      if (option.short_name != 0) name = std::string("-") + option.short_name + ", " + name;
      if (option.value != nullptr) name += std::string(" ") + option.value;
      text += ".TP\n.B " + roff(name) + "\n" + roff(option.purpose) +
              (option.required ? " (required)" : "") + "\n";
    }
  }
  return text;
}

int run_missionkit(const std::vector<std::string>& args) {
  Result<int> result = run_command_line(args);
  // What a verb printed comes before its failure.
  std::fflush(stdout);
  // The verb's own value becomes the exit code of the program. A failure goes to standard error
  // and brings its own exit code, so output sent to a file stays free of messages.
  if (result.ok()) return result.value();
  std::fputs(printed_failure(result.failure()).c_str(), stderr);
  return result.failure().exit_code;
}

}  // namespace kit

}  // namespace mg
