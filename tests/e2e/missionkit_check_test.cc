// missionkit check: the verdict of each mode is what the generator does on
// each seed, and breaks the generator reads without harm are notes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "missionkit/check/check_judgements.h"
#include "support/run_binary.h"
#include "support/world_files.h"

namespace mg {

namespace {

constexpr int kSiteBytes = 158;

std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    if (text.compare(pos, from.size(), from) == 0) {
      out += to;
      pos += from.size();
    } else {
      out += text[pos++];
    }
  }
  return out;
}

// The last site of the table given a tile code no map cell carries (the
// table stays sorted) and a group without a row.
void strand_last_site(const TempDir& d) {
  std::string bytes = d.read("ds.mis");
  const size_t last = 2 + kSiteBytes * static_cast<size_t>(bytes[0] - 1);
  bytes[last] = static_cast<char>(200);
  bytes[last + 1] = static_cast<char>(162);
  d.write("ds.mis", bytes);
}

// The stranded last site named by the theatre data's primary slot, and every
// real mission record moved to cell (0, 0), terrain on the saved map: a
// historical run keeps the slot as the theatre data gives it.
void strand_last_site_in_the_primary_slot(const TempDir& d) {
  strand_last_site(d);
  std::string theatre = d.read("ds.dat");
  const size_t skip = 6 + 10 * static_cast<size_t>(theatre[0]);
  const size_t primary_site = skip + 2 + 38 * static_cast<size_t>(theatre[skip]) + 48 + 2;
  theatre[primary_site] = static_cast<char>(d.read("ds.mis")[0] - 1);
  d.write("ds.dat", theatre);
  std::string real = d.read("ds.rel");
  const size_t records = 6 + 2 * static_cast<size_t>(real[0]);
  for (size_t at = records; at < real.size(); at += 6) real.replace(at + 2, 4, 4, '\0');
  d.write("ds.rel", real);
  std::string saved = d.read("ds.sav");
  saved[0] = 0;
  d.write("ds.sav", saved);
}

// The first count sites given the group.
void set_groups(const TempDir& d, int count, char group) {
  std::string bytes = d.read("ds.mis");
  for (int i = 0; i < count; ++i) bytes[2 + kSiteBytes * static_cast<size_t>(i) + 1] = group;
  d.write("ds.mis", bytes);
}

// The mask rows of the last range cleared: it holds no cell.
void empty_last_range(const TempDir& d) {
  std::string bytes = d.read("ds.rng");
  const int count = bytes[0];
  const auto first = static_cast<uint8_t>(bytes[2 + 2 * (count - 1)]);
  const auto last = static_cast<uint8_t>(bytes[3 + 2 * (count - 1)]);
  const size_t rows = static_cast<size_t>(last - first + 1);
  bytes.replace(bytes.size() - rows * 32, rows * 32, std::string(rows * 32, '\0'));
  d.write("ds.rng", bytes);
}

// A world with one feature and the lines check must print for it, each a
// whole line of its report, in the report's order.
struct Verdict {
  const char* name;
  void (*apply)(const TempDir& dir);
  int exit_code;
  std::vector<const char*> lines;
};

void PrintTo(const Verdict& verdict, std::ostream* out) {
  *out << verdict.name;
}

const Verdict kVerdicts[] = {
    {"the sample world",
     [](const TempDir&) {},
     0,
     {"mode   free mission: completes on 256 of 256 seeds",
      "mode   new campaign: completes on 256 of 256 seeds",
      "mode   historical mission: completes on 256 of 256 seeds",
      "world ds is sound: no fault, and every mode completes on seeds 0 to 255"}},
    {"balance lines with a LF before their CR",
     [](const TempDir& d) {
       d.write("balance.cmp", replaced(d.read("balance.cmp"), "\r\n", "\n\r\n"));
     },
     0,
     {"ok     balance.cmp: 11 balance periods",
      "note   balance.cmp: lines holding a LF before their CR (lines end with CR LF): 1, 2, 3, "
      "4, 5, 6, 7, 8, 9, 10, 11: the generator reads each line to its CR and its leading "
      "number, so the periods are 2, 3, 2, 4, 3, 2, 3, 5, 4, 2, 3",
      "mode   new campaign: completes on 256 of 256 seeds"}},
    {"an unreachable site with a bad group",
     strand_last_site,
     0,
     {"note   ds.mis: site 65 (stmp 200) has group 162, outside 1 to 6: no draw can choose it, "
      "so no run reads it",
      "ok     ds.mis: 66 sites sorted by tile code",
      "mode   free mission: completes on 256 of 256 seeds",
      "note   ds.mis: sites no seed of any mode chose: 65 (tile code in no range: 65)"}},
    {"an unreachable site with a bad group in the theatre data's primary slot",
     strand_last_site_in_the_primary_slot,
     1,
     {"FAULT  ds.mis: site 65 (stmp 200) has group 162, outside 1 to 6: the mission writer "
      "refuses it as a primary (MODE lines below)",
      "MODE   historical mission: 256 of 256 seeds end in \"missions.qvr not written: the "
      "primary, site 65, has group 162, outside 1 to 6\" (exit code 2, first: seed 0)",
      "world ds is not sound: 2 faults"}},
    // Alone in its group, a site is never a free mission's primary.
    {"a reachable site alone in a bad group",
     [](const TempDir& d) { set_groups(d, 1, 7); },
     0,
     {"note   ds.mis: site 0 (stmp 32) has group 7, outside 1 to 6: no seed takes it as a "
      "primary, which the mission writer would refuse",
      "mode   free mission: completes on 256 of 256 seeds"}},
    {"reachable sites of a bad group",
     [](const TempDir& d) { set_groups(d, 6, 7); },
     1,
     {"FAULT  ds.mis: site 0 (stmp 32) has group 7, outside 1 to 6: the mission writer refuses "
      "it as a primary (MODE lines below)",
      "note   ds.mis: site 1 (stmp 33) has group 7, outside 1 to 6: no seed takes it as a "
      "primary, which the mission writer would refuse",
      "MODE   free mission: 4 of 256 seeds end in \"missions.qvr not written: the primary, site 4, "
      "has group 7, outside 1 to 6\" (exit code 2, first: seed 30)",
      "MODE   free mission: 1 of 256 seeds end in \"missions.qvr not written: the primary, site 0, "
      "has group 7, outside 1 to 6\" (exit code 2, first: seed 251)",
      "note   free mission: the other 248 of 256 seeds complete",
      "world ds is not sound: 8 faults"}},
    {"balance lines ended by LF alone",
     [](const TempDir& d) {
       std::string lf;
       for (char c : d.read("balance.cmp")) {
         if (c != '\r') lf += c;
       }
       d.write("balance.cmp", lf);
     },
     0,
     {"note   balance.cmp: lines holding a LF before their CR (lines end with CR LF): 1: the "
      "generator reads each line to its CR and its leading number, so the periods are 2, 2, 2, "
      "2, 2, 2, 2, 2, 2, 2, 2",
      "mode   new campaign: completes on 256 of 256 seeds"}},
    {"a range with no cell",
     empty_last_range,
     0,
     {"note   ds.rng: ranges whose every cell a lower-numbered range holds: 4",
      "note   campaign: range 4 does not hold an objective candidate and 50 further targets"}},
    {"a campaign file and a losses file longer than announced",
     [](const TempDir& d) {
       ASSERT_EQ(run_missiongen(d.path(), {"ds", "-2", "5", "c1"}).exit_code, 0);
       d.write("dsc1.exp", std::string(2 + 6, '\0'));
     },
     0,
     {"mode   campaign mission of dsc1.cmp: completes on 256 of 256 seeds",
      "mode   objective mission of dsc1.cmp: completes on 256 of 256 seeds", "ok     dsc1.cmp",
      "note   dsc1.exp: the count announces 0 records of 6 bytes, the file holds 6 bytes after "
      "it: the generator reads the announced records and nothing after them"}},
    // The generator applies what is there, and its campaign modes are judged.
    {"a losses file shorter than announced",
     [](const TempDir& d) {
       ASSERT_EQ(run_missiongen(d.path(), {"ds", "-2", "5", "c1"}).exit_code, 0);
       d.write("dsc1.exp", std::string("\x03\0", 2) + std::string(6 + 6 + 4, '\0'));
     },
     0,
     {"mode   campaign mission of dsc1.cmp: completes on 256 of 256 seeds",
      "mode   objective mission of dsc1.cmp: completes on 256 of 256 seeds", "ok     dsc1.cmp",
      "note   dsc1.exp: the count announces 3 records of 6 bytes, the file holds 16 bytes after "
      "it: the generator applies the 2 whole records there and nothing else",
      "ok     dsc1.exp"}},
    {"an empty losses file",
     [](const TempDir& d) {
       ASSERT_EQ(run_missiongen(d.path(), {"ds", "-2", "5", "c1"}).exit_code, 0);
       d.write("dsc1.exp", "");
     },
     0,
     {"mode   campaign mission of dsc1.cmp: completes on 256 of 256 seeds",
      "note   dsc1.exp: the file is too short to hold its record count: the generator reads it "
      "as holding no records",
      "ok     dsc1.exp"}},
};

class CheckVerdictTest : public ::testing::TestWithParam<Verdict> {
 protected:
  void SetUp() override {
    ASSERT_EQ(run_missionkit(dir_.path(), {"sample-world", "."}).exit_code, 0);
  }
  TempDir dir_;
};

TEST_P(CheckVerdictTest, PrintsTheseLines) {
  GetParam().apply(dir_);
  const RunResult checked = run_missionkit(dir_.path(), {"check", ".", "ds", "--seeds", "0-255"});
  EXPECT_EQ(checked.exit_code, GetParam().exit_code) << checked.console;
  const std::string report = "\n" + checked.console;
  size_t after = 0;  // each line below the one before it
  for (const char* line : GetParam().lines) {
    const size_t at = report.find("\n" + std::string(line) + "\n", after);
    EXPECT_NE(at, std::string::npos) << line << "\n" << checked.console;
    if (at != std::string::npos) after = at + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(EachFeature, CheckVerdictTest, ::testing::ValuesIn(kVerdicts),
                         [](const auto& instance) {
                           std::string name = instance.param.name;
                           for (char& c : name) {
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Damage done to generated worlds: ordinary ones, and some the generator
// refuses on some seeds or on every seed.
void (*const kDamages[])(const TempDir&) = {
    [](const TempDir&) {},
    [](const TempDir& d) { set_groups(d, 10, 7); },
    [](const TempDir& d) {
      d.write("balance.cmp", replaced(d.read("balance.cmp"), "\r\n", "\n\r\n"));
    },
    empty_last_range,
    [](const TempDir& d) { d.write("balance.cmp", "0\r\n" + d.read("balance.cmp").substr(3)); },
    [](const TempDir& d) { set_groups(d, 66, 1); },
    [](const TempDir& d) { d.remove("ds.rel"); },
    strand_last_site,
};

constexpr int kSeeds = 20;

// A console message as check quotes it: its line ends dropped; the messages
// of these worlds hold no other byte that needs an escape.
std::string quoted(std::string message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  for (const char c : message) EXPECT_TRUE(c >= 0x20 && c < 0x7F && c != '\\') << message;
  return message;
}

// What `missiongen ds MODE SEED [c]` gives seed by seed, each run on a fresh
// copy of the world, as the lines check prints for the mode.
std::vector<std::string> verdict_of_the_binary(const TempDir& world, const std::string& mode,
                                               const std::string& name) {
  struct Tally {
    int count = 0, first_seed = 0, exit_code = 0;
  };
  std::map<std::string, Tally> messages;
  int completed = 0;
  for (int seed = 0; seed < kSeeds; ++seed) {
    TempDir copy;
    for (const std::string& file : world.names()) copy.write(file, world.read(file));
    std::vector<std::string> args = {"ds", mode, std::to_string(seed)};
    if (mode == "-2") args.push_back(kit::kCheckCampaign);
    const RunResult run = run_missiongen(copy.path(), args);
    if (run.exit_code == 0) {
      ++completed;
      continue;
    }
    Tally& tally = messages[run.console];
    if (tally.count++ == 0) tally.first_seed = seed;
    tally.exit_code = run.exit_code;
  }
  const std::string of = " of " + std::to_string(kSeeds) + " seeds";
  if (messages.empty())
    return {"mode   " + name + ": completes on " + std::to_string(completed) + of};
  std::vector<std::string> lines;
  for (const auto& [message, tally] : messages) {
    lines.push_back("MODE   " + name + ": " + std::to_string(tally.count) + of + " end in \"" +
                    quoted(message) + "\" (exit code " + std::to_string(tally.exit_code) +
                    ", first: seed " + std::to_string(tally.first_seed) + ")");
  }
  return lines;
}

int lines_starting(const std::string& report, const std::string& start) {
  int count = 0;
  for (size_t pos = report.find("\n" + start); pos != std::string::npos;
       pos = report.find("\n" + start, pos + 1)) {
    ++count;
  }
  return count;
}

// A mode that reads a broken file is not run: it is named in the note of
// what was not judged, and has no verdict line.
class CheckWorldTest : public ::testing::TestWithParam<int> {};

// One generated world per case, each with the damage of its number.
TEST_P(CheckWorldTest, CountsOfEachModeAreThoseOfTheBinarySeedBySeed) {
  struct Mode {
    const char* mode;
    const char* name;
    const char* judgement;
  };
  const Mode kModes[] = {{"-1", "free mission", "free missions"},
                         {"-2", "new campaign", "new campaigns"},
                         {"-5", "historical mission", "historical missions"}};
  const int world = GetParam();
  TempDir dir;
  ASSERT_EQ(run_missionkit(dir.path(), {"sample-world", ".", "--seed", std::to_string(world + 1)})
                .exit_code,
            0);
  kDamages[world % std::size(kDamages)](dir);
  const RunResult checked = run_missionkit(
      dir.path(), {"check", ".", "ds", "--seeds", "0-" + std::to_string(kSeeds - 1)});
  const std::string report = "\n" + checked.console;
  const size_t not_judged = report.find("\nnote   not judged, as ");
  const std::string left_out =
      not_judged == std::string::npos
          ? ""
          : report.substr(not_judged, report.find('\n', not_judged + 1) - not_judged);
  for (const auto& [mode, name, judgement] : kModes) {
    const int verdicts = lines_starting(report, "mode   " + std::string(name) + ": ") +
                         lines_starting(report, "MODE   " + std::string(name) + ": ");
    if (left_out.find(judgement) != std::string::npos) {
      EXPECT_EQ(verdicts, 0) << checked.console;
      continue;
    }
    const std::vector<std::string> expected = verdict_of_the_binary(dir, mode, name);
    for (const std::string& line : expected) {
      EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << line << "\n"
                                                                    << checked.console;
    }
    EXPECT_EQ(verdicts, static_cast<int>(expected.size())) << checked.console;
  }
  // The damages that break a file leave out the modes that read it.
  const bool breaks = world % std::size(kDamages) == 4 || world % std::size(kDamages) == 6;
  EXPECT_EQ(not_judged != std::string::npos, breaks) << checked.console;
}

INSTANTIATE_TEST_SUITE_P(GeneratedWorlds, CheckWorldTest, ::testing::Range(0, 16));

// A file the user may not write fails the modes that write it, for check as
// for the binary run by the same user; root writes anything, so both run
// unprivileged.
TEST(CheckReadOnlyFiles, FailTheModesThatWriteThem) {
  if (const std::string why_not = why_no_unprivileged_run(); !why_not.empty()) {
    GTEST_SKIP() << "permission bits stop no run here: " << why_not;
  }
  TempDir dir;
  ASSERT_EQ(run_missionkit(dir.path(), {"sample-world", "."}).exit_code, 0);
  ASSERT_EQ(run_missiongen(dir.path(), {"ds", "-1", "1"}).exit_code, 0);
  for (const std::string& file : dir.names()) chmod(dir.file(file).c_str(), 0666);
  chmod(dir.path().c_str(), 0777);
  chmod(dir.file("missions.qvr").c_str(), 0444);
  const WatchedRunResult binary =
      run_program_watched(dir.path(), {"ds", "-1", "0"}, unprivileged());
  ASSERT_EQ(binary.exit_code, 2) << binary.console;
  RunOptions options = unprivileged();
  options.binary = MISSIONKIT_BINARY;
  const WatchedRunResult checked =
      run_program_watched(dir.path(), {"check", ".", "ds", "--seeds", "0-3"}, options);
  EXPECT_EQ(checked.exit_code, 1) << checked.console;
  const std::string line = "MODE   free mission: 4 of 4 seeds end in \"" + quoted(binary.console) +
                           "\" (exit code 2, first: seed 0)";
  EXPECT_NE(("\n" + checked.console).find("\n" + line + "\n"), std::string::npos)
      << line << "\n"
      << checked.console;
}

// A file no run can read: check quotes the message the generator gives for
// it, as the generator prints it up to its ":EXITING" or " --> ".
TEST(CheckMissingFile, QuotesTheGeneratorsMessage) {
  const struct {
    const char* file;
    std::vector<std::string> run;
    const char* line;
  } kCases[] = {
      {"ds.sav",
       {"ds", "-5", "1"},
       "FAULT  ds.sav: cannot be read: No such file or directory: every historical run ends with "
       "\"Could not ds.sav\""},
      {"ds.rel",
       {"ds", "-5", "1"},
       "FAULT  ds.rel: cannot be read: every historical run ends with \"Could not open real "
       "mission file\""},
      {"balance.cmp",
       {"ds", "-2", "1", "c"},
       "FAULT  balance.cmp: cannot be read: every new campaign ends with \"Error opening balance "
       "file balance.cmp\""},
      {"ds.rng",
       {"ds", "-1", "1"},
       "FAULT  ds.rng: cannot be read: every run ends with \"Bad Range File Specified\""},
      {"ds.mis",
       {"ds", "-1", "1"},
       "FAULT  ds.mis: cannot be read: every run ends with \"Bad World Specified\""},
      {"ds.wld",
       {"ds", "-1", "1"},
       "FAULT  ds.wld: cannot be read: every run ends with \"Bad World Map Specified\""},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    ASSERT_EQ(run_missionkit(dir.path(), {"sample-world", "."}).exit_code, 0);
    dir.remove(c.file);
    const RunResult checked = run_missionkit(dir.path(), {"check", ".", "ds", "--seeds", "0-3"});
    EXPECT_EQ(checked.exit_code, 1) << checked.console;
    EXPECT_NE(("\n" + checked.console).find("\n" + std::string(c.line) + "\n"), std::string::npos)
        << c.line << "\n"
        << checked.console;
    const std::string line = c.line;
    const size_t quote = line.find('"');
    const std::string message = line.substr(quote + 1, line.size() - quote - 2);
    EXPECT_EQ(run_missiongen(dir.path(), c.run).console.rfind(message, 0), 0u) << message;
  }
}

// The verdict lines of a mode from its counts, for the counts no world gives
// check's modes (runs that complete without a mission), counted by hand.
TEST(CheckModeLines, NameEachCountOfTheSurvey) {
  const struct {
    uint32_t missions, no_missions, errors;
    std::string text;
  } kCases[] = {
      {7, 3, 0, "mode   m: completes on 10 of 10 seeds, 3 of them without a mission\n"},
      {4, 2, 4,
       "MODE   m: 4 of 10 seeds end in \"no\" (exit code 2, first: seed 7)\n"
       "note   m: the other 6 of 10 seeds complete\n"},
  };
  for (const auto& c : kCases) {
    kit::SurveyResult survey;
    survey.seeds_run = 10;
    survey.missions = c.missions;
    survey.no_missions = c.no_missions;
    survey.errors = c.errors;
    if (c.errors > 0) survey.messages.push_back({"no\r\n", 2, true, c.errors, 7});
    kit::CheckReport report;
    report.mode("m", survey);
    EXPECT_EQ(report.text(), c.text);
  }
}

}  // namespace

}  // namespace mg
