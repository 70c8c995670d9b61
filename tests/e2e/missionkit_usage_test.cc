// missionkit's command line as a user meets it: help and version on standard
// output, every error one line on standard error, wrong usage exit code 2, and
// numeric arguments read one way by every verb.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/world_files.h"

namespace mg {

namespace {

// Runs the program with its working folder set to dir, so relative names in args such as "w" or
// "notes.txt" resolve inside the test's own temporary folder. Standard error is captured into
// errors, apart from console, and that separation lets the tests below say which stream a line
// came out on.
WatchedRunResult run_kit(const std::string& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.binary = MISSIONKIT_BINARY;
  options.capture_errors = true;
  return run_program_watched(dir, args, options);
}

struct AskedFor {
  std::vector<std::string> args;
  // Only the beginning of the expected output. The pointer is borrowed, so the text behind it must
  // outlive the case.
  const char* output_start;
};

TEST(MissionkitUsageTest, HelpAndVersionGoToStandardOutput) {
  TempDir dir;
  // Needs a name of its own: kCases keeps a bare pointer from version.c_str(), which would dangle
  // if it came from a temporary string.
  const std::string version = std::string("missionkit ") + MISSIONGEN_VERSION + "\n";
  // The check case names a world that was never made and the add-loss case gives no arguments, yet
  // both must exit with 0: a request for help is answered before arguments are counted or files
  // opened.
  const AskedFor kCases[] = {
      {{"-h"}, "usage: missionkit VERB ...\n"},
      {{"--help"}, "usage: missionkit VERB ...\n"},
      {{"help"}, "usage: missionkit VERB ...\n"},
      {{"help", "render"}, "usage: missionkit render DIR WORLD [-o FILE.svg] [--campaign NAME]\n"},
      {{"help", "help"}, "usage: missionkit help [VERB]\n"},
      {{"check", ".", "ds", "--help"}, "usage: missionkit check DIR WORLD [--seeds A-B]\n"},
      {{"add-loss", "--help"}, "usage: missionkit add-loss FILE X Y ELEMENT\n"},
      {{"sample-world", "-h"}, "usage: missionkit sample-world DIR [--name NAME] [--seed N]\n"},
      {{"--version"}, version.c_str()},
  };
  for (const AskedFor& c : kCases) {
    const WatchedRunResult run = run_kit(dir.path(), c.args);
    EXPECT_EQ(run.exit_code, 0) << c.args[0];
    // rfind with position 0 can match only at the very start, so it gives 0 when the output begins
    // with the text and npos otherwise, even if the text appears further down.
    EXPECT_EQ(run.console.rfind(c.output_start, 0), 0u) << c.args[0] << ": " << run.console;
    EXPECT_EQ(run.errors, "") << c.args[0];
  }
  // The loop compares beginnings only; full equality here also rules out anything printed after
  // the version line.
  EXPECT_EQ(run_kit(dir.path(), {"--version"}).console, version);
  // The whole usage names every verb.
  const std::string usage = run_kit(dir.path(), {"help"}).console;
  for (const char* verb : {"sample-world", "check", "show", "render", "add-loss", "explain",
                           "survey", "help", "--version"}) {
    // The two spaces before and the one after tie the match to an indented synopsis, so a verb
    // merely mentioned in running text, or one that begins a longer word, does not count.
    EXPECT_NE(usage.find(std::string("  ") + verb + " "), std::string::npos) << verb;
  }
}

// The usage's purposes all begin in one column, a long synopsis's on the
// line after it.
TEST(MissionkitUsageTest, PurposesStandInOneColumn) {
  TempDir dir;
  const std::string usage = run_kit(dir.path(), {"help"}).console;
  for (const char* purpose :
       {"write a sample theatre into DIR", "draw the map and the last mission",
        "tell the run missiongen would make on DIR, draw by draw",
        "run every seed of a mode on WORLD and tell what they give",
        "show what WORLD gives, every mode surveyed, as one HTML page",
        "the version of missionkit"}) {
    const size_t at = usage.find(purpose);
    // Must stop the test here, since the column computed from npos would mean nothing.
    ASSERT_NE(at, std::string::npos) << purpose;
    // The last newline before the purpose ends the previous line, so one past it is where this
    // line starts. On the first line rfind gives npos, and adding 1 wraps to 0, which is still the
    // right start.
    const size_t line_start = usage.rfind('\n', at) + 1;
    EXPECT_EQ(at - line_start, 45u) << purpose;
  }
  // This synopsis is 92 characters long with its indent, well past column 45, so its purpose
  // cannot share the line and must follow on the next one after 45 spaces.
  EXPECT_NE(usage.find("  survey DIR WORLD --mode M [--campaign NAME] [--seeds A-B] [--jobs N] "
                       "[--json] [--svg FILE]\n" +
                       std::string(45, ' ') + "run every seed"),
            std::string::npos)
      << usage;
}

// What a refused command line prints: one line on standard error, naming
// the problem, and nothing on standard output; wrong usage exits with 2, a
// failure of the work with 1 and the operating system's reason.
struct Refusal {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest demands.
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  // Written without the closing newline, which the test adds before comparing.
  const char* error_line;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Refusal. The quotes keep an empty argument or one with spaces visible.
void PrintTo(const Refusal& refusal, std::ostream* out) {
  for (const std::string& arg : refusal.args) *out << "'" << arg << "' ";
}

class MissionkitRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(MissionkitRefusalTest, IsOneLineOnStandardErrorAndNothingElse) {
  TempDir dir;
  // Several refusals lean on this file: it stands where a folder is expected, its name is not one
  // the generator uses, and as a loss file it is broken. Its first two bytes, "he", read as a
  // little-endian count are 0x6568 = 25960, which leaves the 3 bytes "llo" that
  // add_loss_broken_file expects to be reported.
  dir.write("notes.txt", "hello");
  const Refusal& c = GetParam();
  const WatchedRunResult run = run_kit(dir.path(), c.args);
  EXPECT_EQ(run.exit_code, c.exit_code) << run.errors;
  EXPECT_EQ(run.console, "");
  // Comparing the whole stream, not searching in it, is what proves there is exactly one line.
  EXPECT_EQ(run.errors, std::string(c.error_line) + "\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"notes.txt"}) << "nothing is written";
}

// The exit codes also pin the order of the checks. "show notes.txt" fails in its work with 1, but
// adding --bogus turns it into 2, so the command line is judged before files are. In
// explain_too_few the "-1" counts as the third argument, not as an unknown option.
const Refusal kRefusals[] = {
    {"no_verb", {}, 2, "missionkit: no verb given"},
    {"unknown_verb", {"fly"}, 2, "missionkit: unknown verb fly"},
    {"help_unknown_verb", {"help", "fly"}, 2, "missionkit: unknown verb fly"},
    {"help_two_verbs",
     {"help", "show", "check"},
     2,
     "missionkit: help: takes [VERB], not 2 arguments"},
    {"version_with_argument", {"--version", "now"}, 2, "missionkit: --version takes no arguments"},
    {"add_loss_too_few",
     {"add-loss", "w.exp", "1"},
     2,
     "missionkit: add-loss: takes FILE X Y ELEMENT, not 2 arguments"},
    {"check_too_few", {"check", "."}, 2, "missionkit: check: takes DIR WORLD, not 1 argument"},
    {"check_unknown_option",
     {"check", "w7", "ds", "--bogus"},
     2,
     "missionkit: check: unknown option --bogus"},
    {"check_unknown_option_with_value",
     {"check", ".", "ds", "--bogus=1"},
     2,
     "missionkit: check: unknown option --bogus"},
    {"check_unknown_short_option",
     {"check", ".", "ds", "-x"},
     2,
     "missionkit: check: unknown option -x"},
    {"check_seeds_backwards",
     {"check", ".", "ds", "--seeds", "9-3"},
     2,
     "missionkit: check: --seeds takes A-B with 0 <= A <= B <= 65535, not \"9-3\""},
    {"check_seeds_backwards_joined",
     {"check", ".", "ds", "--seeds=9-3"},
     2,
     "missionkit: check: --seeds takes A-B with 0 <= A <= B <= 65535, not \"9-3\""},
    {"check_seeds_without_span",
     {"check", ".", "ds", "--seeds"},
     2,
     "missionkit: check: --seeds needs a value"},
    {"render_without_world",
     {"render", "."},
     2,
     "missionkit: render: takes DIR WORLD, not 1 argument"},
    {"render_output_without_file",
     {"render", ".", "ds", "-o"},
     2,
     "missionkit: render: -o needs a value"},
    {"show_without_files",
     {"show", "--json"},
     2,
     "missionkit: show: takes FILE..., not 0 arguments"},
    {"show_unknown_option_first",
     {"show", "notes.txt", "--bogus"},
     2,
     "missionkit: show: unknown option --bogus"},
    {"sample_without_dir",
     {"sample-world"},
     2,
     "missionkit: sample-world: takes DIR, not 0 arguments"},
    {"seed_without_value",
     {"sample-world", "w", "--seed"},
     2,
     "missionkit: sample-world: --seed needs a value"},
    {"unknown_option",
     {"sample-world", "w", "--colour", "red"},
     2,
     "missionkit: sample-world: unknown option --colour"},
    {"name_with_slash",
     {"sample-world", "w", "--name", "a/b"},
     2,
     "missionkit: sample-world: the world name must be 1 to 59 characters, without a slash or "
     "NUL, and not . or .."},
    {"check_name_dot_dot",
     {"check", ".", ".."},
     2,
     "missionkit: check: the world name must be 1 to 59 characters, without a slash or NUL, and "
     "not . or .."},
    {"explain_too_few",
     {"explain", ".", "ds", "-1"},
     2,
     "missionkit: explain: takes DIR WORLD MODE SEED [CAMPAIGN], not 3 arguments"},
    {"survey_without_mode", {"survey", ".", "ds"}, 2, "missionkit: survey: needs --mode M"},
    {"survey_bad_mode",
     {"survey", ".", "ds", "--mode", "x"},
     2,
     "missionkit: survey: --mode must be a whole number from -32768 to 32767, not \"x\""},
    {"survey_bad_seeds",
     {"survey", ".", "ds", "--mode=-1", "--seeds", "5-"},
     2,
     "missionkit: survey: --seeds takes A-B with 0 <= A <= B <= 65535, not \"5-\""},
    {"survey_bad_jobs",
     {"survey", ".", "ds", "--mode", "-1", "--jobs", "0"},
     2,
     "missionkit: survey: --jobs must be a whole number from 1 to 1024, not \"0\""},
    {"survey_campaign_mode_without_campaign",
     {"survey", ".", "ds", "--mode", "-3"},
     2,
     "missionkit: survey: mode -3 runs on a campaign: give its name with --campaign NAME"},
    // A folder that is not there is the same failure for every verb that
    // works on one.
    {"check_no_directory",
     {"check", "nowhere", "ds"},
     1,
     "missionkit: nowhere: cannot open the directory: No such file or directory"},
    {"render_no_directory",
     {"render", "nowhere", "ds"},
     1,
     "missionkit: nowhere: cannot open the directory: No such file or directory"},
    {"explain_no_directory",
     {"explain", "nowhere", "ds", "-1", "7"},
     1,
     "missionkit: nowhere: cannot open the directory: No such file or directory"},
    {"survey_no_directory",
     {"survey", "nowhere", "ds", "--mode", "-1"},
     1,
     "missionkit: nowhere: cannot open the directory: No such file or directory"},
    {"check_file_as_directory",
     {"check", "notes.txt", "ds"},
     1,
     "missionkit: notes.txt: cannot open the directory: Not a directory"},
    {"render_no_map",
     {"render", ".", "ds", "-o", "notes.txt"},
     1,
     "missionkit: ds.wld: cannot be read: No such file or directory"},
    {"show_unknown_file",
     {"show", "notes.txt"},
     1,
     "missionkit: notes.txt: not a file of the generator (by its name)"},
    {"show_missing_file",
     {"show", "ds.mis"},
     1,
     "missionkit: ds.mis: cannot be read: No such file or directory"},
    // The picture's place is judged before the survey runs.
    {"survey_picture_under_a_file",
     {"survey", ".", "ds", "--mode", "-1", "--svg", "notes.txt/x.svg"},
     1,
     "missionkit: notes.txt/x.svg: cannot create the directory for the picture: Not a directory"},
    {"add_loss_on_a_directory",
     {"add-loss", ".", "1", "1", "1"},
     1,
     "missionkit: .: cannot be read: Is a directory; not changed"},
    {"add_loss_broken_file",
     {"add-loss", "notes.txt", "1", "1", "1"},
     1,
     "missionkit: notes.txt: the count announces 25960 records of 6 bytes, the file holds 3 bytes "
     "after it; not changed"},
};

INSTANTIATE_TEST_SUITE_P(EachVerb, MissionkitRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Every numeric argument of every verb: the whole text decimal digits, inside
// the argument's range; anything else is refused before a file is written.
struct NumberCase {
  const char* text;
  bool accepted;
};

// 65535 and 65536 sit on either side of the upper limit. 70000 would become 4464 if cut to 16
// bits, and the row of nines fits no 64-bit integer, so both catch a reader that wraps instead of
// refusing.
const NumberCase kSeeds[] = {
    {"0", true},      {"65535", true},
    {"007", true},    {"abc", false},
    {"12x", false},   {"70000", false},
    {"65536", false}, {"-1", false},
    {"+7", false},    {" 7", false},
    {"7 ", false},    {"", false},
    {"0x10", false},  {"99999999999999999999999", false},
};

TEST(MissionkitNumbersTest, SampleWorldSeedIsReadWholeAndInRange) {
  for (const NumberCase& c : kSeeds) {
    for (const bool existing : {false, true}) {
      // Made anew for each run, because an accepted seed leaves a world in w that would spoil the
      // checks of the next one.
      TempDir dir;
      if (existing) dir.make_directory("w");
      const WatchedRunResult run = run_kit(dir.path(), {"sample-world", "w", "--seed", c.text});
      if (c.accepted) {
        EXPECT_EQ(run.exit_code, 0) << c.text << ": " << run.errors;
        continue;
      }
      EXPECT_EQ(run.exit_code, 2) << c.text;
      EXPECT_EQ(run.errors, std::string("missionkit: sample-world: --seed must be a whole number "
                                        "from 0 to 65535, not \"") +
                                c.text + "\"\n");
      // With no folder beforehand, a refused seed must not even create w.
      EXPECT_EQ(dir.names(), existing ? std::vector<std::string>{"w"} : std::vector<std::string>{})
          << c.text;
      // The listing shows w whether or not something was put in it, so the folder itself has to be
      // looked into.
      if (existing) {
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("w"))) << c.text;
      }
    }
  }
}

// The table above shows only that "007" is accepted; comparing the site files shows that it also
// means 7. No --name is given, so both worlds are called ds.
TEST(MissionkitNumbersTest, LeadingZerosGiveTheSameWorld) {
  TempDir dir;
  ASSERT_EQ(run_kit(dir.path(), {"sample-world", "a", "--seed", "7"}).exit_code, 0);
  ASSERT_EQ(run_kit(dir.path(), {"sample-world", "b", "--seed", "007"}).exit_code, 0);
  EXPECT_EQ(dir.read("a/ds.mis"), dir.read("b/ds.mis"));
}

TEST(MissionkitNumbersTest, AddLossArgumentsAreReadWholeAndInRange) {
  const struct {
    int argument;  // 1 X, 2 Y, 3 ELEMENT
    const char* text;
    const char* error;
  } kCases[] = {
      {1, "256", "X must be a whole number from 0 to 255, not \"256\""},
      {1, "5x", "X must be a whole number from 0 to 255, not \"5x\""},
      {1, "+1", "X must be a whole number from 0 to 255, not \"+1\""},
      {2, "-1", "Y must be a whole number from 0 to 255, not \"-1\""},
      {2, "", "Y must be a whole number from 0 to 255, not \"\""},
      {3, "0", "ELEMENT (an element_id) must be a whole number from 1 to 32767, not \"0\""},
      {3, "32768", "ELEMENT (an element_id) must be a whole number from 1 to 32767, not \"32768\""},
      {3, " 2", "ELEMENT (an element_id) must be a whole number from 1 to 32767, not \" 2\""},
  };
  // One folder serves all the runs, since none may leave anything behind. The file w.exp never
  // exists, so exit code 2 instead of 1 shows that the numbers are judged before the file is
  // opened.
  TempDir dir;
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"add-loss", "w.exp", "1", "1", "1"};
    // Index 0 is the verb and 1 the file, so argument 3 lands at index 4: "add-loss w.exp 1 1 0"
    // for the first ELEMENT case. The others keep the value 1, valid in every range, so only the
    // replaced one can cause the error.
    args[1 + c.argument] = c.text;
    const WatchedRunResult run = run_kit(dir.path(), args);
    EXPECT_EQ(run.exit_code, 2) << c.text;
    EXPECT_EQ(run.errors, std::string("missionkit: add-loss: ") + c.error + "\n");
  }
  EXPECT_TRUE(dir.names().empty());
}

}  // namespace

}  // namespace mg
