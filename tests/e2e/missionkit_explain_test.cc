// missionkit explain end to end: on a sample of seeds in every mode, over the
// sample worlds and worlds of tiny ranges, the run explain tells is the run
// the generator binary makes, its draws add up and its folder stays as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/random.h"
#include "support/campaign_world.h"
#include "support/json_value.h"
#include "support/run_binary.h"
#include "support/run_outcome.h"
#include "support/sample_world.h"
#include "support/world_files.h"

namespace mg {

namespace {

const char* const kModes[] = {"-1", "-2", "-3", "-4", "-5", "0"};

std::string hex_of(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

void copy_directory(const TempDir& from, const TempDir& to) {
  for (const std::string& name : from.names()) to.write(name, from.read(name));
}

// A world to explain runs on: its files, and the campaign the binary makes on
// it first (nothing when creation fails there).
struct ExplainWorld {
  const char* label;
  std::function<void(const TempDir&)> write;
  std::vector<const char*> seeds;
  // The modes in which every seed makes a mission on this world.
  std::vector<std::string> mission_modes;
  // After the campaign is made: e.g. a losses file that destroys the objective.
  std::function<void(const TempDir&)> after_creation = [](const TempDir&) {};
};

void write_file_set(const TempDir& dir, const WorldFileSet& files) {
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
}

// One range of twelve cells, (100, 100) to (103, 102): the codes of three
// sites of group 1 and three of group 2, a code no site has, a byte of 128
// and more, and terrain, so every kind of failed attempt comes up. Two more
// sites stand on no cell of a range and never on the map.
void write_tiny_range_world(const TempDir& dir) {
  WorldFiles world;
  world.sites = {make_site(40, 1), make_site(41, 1), make_site(42, 1), make_site(43, 2),
                 make_site(44, 2), make_site(45, 2), make_site(60, 1), make_site(130, 1)};
  const uint8_t codes[12] = {40, 41, 42, 43, 44, 45, 50, 200, 0, 1, 2, 3};
  for (int i = 0; i < 12; ++i) world.map.set(100 + i % 4, 100 + i / 4, codes[i]);
  world.map.set(10, 10, 60);
  world.ranges.set_block(world.ranges.add(100, 102), 100, 100, 103, 102);
  world.theatre = theatre_file({map_point(500, 600)});
  world.write(dir, "ds");
}

// The campaign world of the unit tests (one range of 80 cells, group 3 with
// only two sites, so some free passes search in vain), with a balance file.
void write_campaign_world(const TempDir& dir) {
  standard_campaign_world().write(dir, "ds");
  dir.write("balance.cmp", balance_file({1, 2, 1, 3, 1, 2, 1, 1, 2, 1, 1}));
}

// A loss at the objective's cell of an element of its site, so the objective
// is destroyed (the objective of the support sample world has element 1).
void destroy_objective(const TempDir& dir, const std::string& losses_name) {
  const std::string campaign = dir.read("dsc.cmp");
  ASSERT_GE(campaign.size(), 170u);
  const uint8_t x = static_cast<uint8_t>(campaign[168]);
  const uint8_t y = static_cast<uint8_t>(campaign[169]);
  dir.write(losses_name, losses_file({{x, y, 0}}));
}

void write_missionkit_sample_world(const TempDir& dir) {
  const RunResult made = run_missionkit(dir.path(), {"sample-world", "."});
  ASSERT_EQ(made.exit_code, 0) << made.console;
}

const ExplainWorld kWorlds[] = {
    {"missionkit_sample_world",
     write_missionkit_sample_world,
     {"1", "1001", "65535"},
     {"-1", "-3", "-4", "-5"}},
    // Mode -4 once the objective mission was issued makes campaign missions.
    {"missionkit_sample_world_objective_issued",
     write_missionkit_sample_world,
     {"9", "808"},
     {"-1", "-3", "-4", "-5"},
     [](const TempDir& dir) {
       ASSERT_EQ(run_missiongen(dir.path(), {"ds", "-4", "1", "c"}).exit_code, 0);
     }},
    {"support_sample_world",
     [](const TempDir& dir) { write_file_set(dir, sample_world("ds")); },
     {"2", "77", "70000"},
     {"-1", "-3", "-4", "-5"}},
    // Mode 0 makes campaign missions once the objective is destroyed.
    {"support_sample_world_objective_destroyed",
     [](const TempDir& dir) { write_file_set(dir, sample_world("ds")); },
     {"3", "4004"},
     {"-1", "-3", "-4", "-5", "0"},
     [](const TempDir& dir) { destroy_objective(dir, "dsc.exp"); }},
    // No campaign can be made here and there is no real mission file.
    {"tiny_range_world", write_tiny_range_world, {"5", "123", "-1"}, {"-1"}},
    {"campaign_world_tiny_range", write_campaign_world, {"6", "808", "31337"}, {"-1", "-3", "-4"}},
};

void PrintTo(const ExplainWorld& world, std::ostream* out) {
  *out << world.label;
}

uint64_t sum_of_draws(const JsonValue& events) {
  uint64_t sum = 0;
  for (const JsonValue& event : events.items) sum += static_cast<uint64_t>(event["draws"].number);
  return sum;
}

// The draws explain tells add up to the run's: the random source ends where a
// fresh one seeded alike ends after exactly that many draws.
void expect_draws_add_up(const JsonValue& explained) {
  const JsonValue& events = explained["events"];
  const uint64_t draws = static_cast<uint64_t>(explained["draws"].number);
  EXPECT_EQ(sum_of_draws(events), draws);
  uint64_t before = 0;
  for (const JsonValue& event : events.items) {
    EXPECT_EQ(static_cast<uint64_t>(event["draws_before"].number), before) << event["event"].text;
    before += static_cast<uint64_t>(event["draws"].number);
  }
  if (events.items.empty() || events.items.back()["event"].text != "run_ended") return;
  // A historical run seeds its source only once ds.wld is restored.
  Random fresh;
  if (explained["rng_seeded"].flag) fresh.seed(static_cast<uint16_t>(explained["seed"].number));
  for (uint64_t i = 0; i < draws; ++i) fresh.draw();
  EXPECT_EQ(static_cast<int64_t>(fresh.state()), explained["rng_state"].number);
  EXPECT_EQ(static_cast<int64_t>(fresh.state()), events.items.back()["rng_state"].number);
  EXPECT_EQ(static_cast<uint64_t>(events.items.back()["total_draws"].number), draws);
}

// Every failed attempt of a search has one reason; the search's own count
// of draws is the draws of its step.
void expect_searches_add_up(const JsonValue& explained) {
  for (const JsonValue& event : explained["events"].items) {
    if (event["event"].text != "nearby_search_ended") continue;
    int64_t failures = 0;
    for (const auto& [reason, count] : event["failures"].members) failures += count.number;
    EXPECT_EQ(failures, event["attempts"].number - (event["found"].flag ? 1 : 0));
    EXPECT_EQ(event["search_draws"].number, event["draws"].number);
    EXPECT_LE(event["attempts"].number, 2501);
  }
}

class ExplainWorldTest : public ::testing::TestWithParam<ExplainWorld> {
 protected:
  void SetUp() override {
    GetParam().write(base_);
    ASSERT_FALSE(HasFatalFailure());
    // The campaign of the later modes, made by the binary when the world allows.
    if (run_missiongen(base_.path(), {"ds", "-2", "2002", "c"}).exit_code == 0) {
      GetParam().after_creation(base_);
    }
  }

  // Explains one run on a copy of the base and makes it with the binary on
  // another; everything explain says the run wrote is what the binary wrote.
  void explain_and_compare(const std::vector<std::string>& args) {
    SCOPED_TRACE(GetParam().label + std::string(": missiongen ds ") + args[0] + " " + args[1]);
    TempDir explained_dir, binary_dir;
    copy_directory(base_, explained_dir);
    copy_directory(base_, binary_dir);
    const DirectorySnapshot before = snapshot_directory(explained_dir.path());
    std::vector<std::string> command = {"explain", ".", "ds"};
    command.insert(command.end(), args.begin(), args.end());
    command.push_back("--json");
    const RunResult explain = run_missionkit(explained_dir.path(), command);
    if (refuses_missing_campaign(args, explain)) return;
    ASSERT_EQ(explain.exit_code, 0) << explain.console;
    EXPECT_EQ(snapshot_directory(explained_dir.path()), before) << "explain wrote in its folder";
    const std::optional<JsonValue> json = parse_json(explain.console);
    ASSERT_TRUE(json) << explain.console.substr(0, 2000);

    std::vector<std::string> binary_args = {"ds"};
    binary_args.insert(binary_args.end(), args.begin(), args.end());
    const RunResult binary = run_missiongen(binary_dir.path(), binary_args);
    EXPECT_EQ((*json)["exit_code"].number, binary.exit_code);
    EXPECT_EQ((*json)["console"].text, binary.console);

    const JsonValue& mission = (*json)["mission_file"];
    const std::vector<std::string>& modes = GetParam().mission_modes;
    if (std::find(modes.begin(), modes.end(), args[0]) != modes.end()) {
      EXPECT_TRUE(mission["written"].flag) << "no mission";
    }
    if (mission["written"].flag) {
      EXPECT_EQ(mission["hex"].text, hex_of(binary_dir.read("missions.qvr")));
      EXPECT_EQ(mission["decoded"]["seed"].number, (*json)["seed"].number);
    } else {
      EXPECT_EQ(binary_dir.exists("missions.qvr"), base_.exists("missions.qvr"));
      if (base_.exists("missions.qvr")) {
        EXPECT_EQ(binary_dir.read("missions.qvr"), base_.read("missions.qvr"));
      }
    }
    for (const JsonValue& write : (*json)["files_written"].items) {
      const std::string& name = write["name"].text;
      if (write["how"].text == "removed") {
        EXPECT_FALSE(binary_dir.exists(name)) << name;
        continue;
      }
      ASSERT_TRUE(binary_dir.exists(name)) << name;
      if (!base_.exists(name)) {
        EXPECT_EQ(write["how"].text, "created") << name;
      }
      // Large files (a restored world map) carry their size only.
      const std::string bytes = binary_dir.read(name);
      EXPECT_EQ(write["size"].number, static_cast<int64_t>(bytes.size())) << name;
      if (write.members.count("hex")) {
        EXPECT_EQ(write["hex"].text, hex_of(bytes)) << name;
      }
    }
    expect_draws_add_up(*json);
    expect_searches_add_up(*json);
    ++explained_;
  }

  // Where the world allows no campaign, the modes that go on with one are
  // refused by explain as the binary refuses them.
  bool refuses_missing_campaign(const std::vector<std::string>& args, const RunResult& explain) {
    const std::string mode = args[0];
    if (mode == "-1" || mode == "-2" || mode == "-5" || base_.exists("dsc.cmp")) return false;
    EXPECT_EQ(explain.exit_code, 1);
    EXPECT_EQ(explain.console,
              "missionkit: dsc.cmp: campaign c does not exist: No such file or directory\n");
    TempDir binary_dir;
    copy_directory(base_, binary_dir);
    std::vector<std::string> binary_args = {"ds"};
    binary_args.insert(binary_args.end(), args.begin(), args.end());
    EXPECT_EQ(run_missiongen(binary_dir.path(), binary_args).console,
              "Error opening campaign file:EXITING\r\n");
    ++explained_;
    return true;
  }

  TempDir base_;
  int explained_ = 0;
};

TEST_P(ExplainWorldTest, TellsTheBinarysRunInEveryMode) {
  for (const char* mode : kModes) {
    for (const char* seed : GetParam().seeds) {
      const bool campaign = std::string(mode) != "-1" && std::string(mode) != "-5";
      if (campaign) {
        explain_and_compare({mode, seed, "c"});
      } else {
        explain_and_compare({mode, seed});
      }
    }
  }
  EXPECT_EQ(explained_, 6 * static_cast<int>(GetParam().seeds.size()));
}

INSTANTIATE_TEST_SUITE_P(Worlds, ExplainWorldTest, ::testing::ValuesIn(kWorlds),
                         [](const ::testing::TestParamInfo<ExplainWorld>& world) {
                           return std::string(world.param.label);
                         });

// The text for people, and its JSON, on one folder.
class ExplainTextTest : public ::testing::Test {
 protected:
  RunResult explain(const std::vector<std::string>& args) {
    std::vector<std::string> command = {"explain", "."};
    command.insert(command.end(), args.begin(), args.end());
    return run_missionkit(dir_.path(), command);
  }
  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  TempDir dir_;
};

// A free pass whose tertiary is never found is one line with its counts.
TEST_F(ExplainTextTest, ALongSearchIsOneLineWithItsCounts) {
  write_campaign_world(dir_);
  for (int seed = 1; seed < 200; ++seed) {
    const std::optional<JsonValue> json =
        parse_json(explain({"ds", "-1", std::to_string(seed), "--json"}).console);
    ASSERT_TRUE(json);
    bool long_search = false;
    for (const JsonValue& event : (*json)["events"].items) {
      long_search = long_search || (event["event"].text == "nearby_search_ended" &&
                                    event["attempts"].number == 2501);
    }
    if (!long_search) continue;
    const RunResult text = explain({"ds", "-1", std::to_string(seed)});
    const std::vector<std::string> lines = lines_of(text.console);
    EXPECT_LT(lines.size(), 40u) << text.console;
    int long_lines = 0;
    for (const std::string& line : lines) {
      long_lines += line.find(
                        "tertiary: none in 2,501 attempts, as many as a search makes; "
                        "2,501 failed:") != std::string::npos;
    }
    EXPECT_GE(long_lines, 1) << text.console;
    EXPECT_EQ(lines.back(), "exit code 0") << text.console;
    return;
  }
  FAIL() << "no seed below 200 gives a search of 2,501 attempts";
}

// Consecutive passes whose primary lands in no range are one line, with the
// draws of those passes as the events give them: each pass from its start
// to the next one's.
TEST_F(ExplainTextTest, PassesWithoutARangeAreOneLineWithTheirDraws) {
  write_tiny_range_world(dir_);
  struct Pass {
    int64_t number = 0;
    int64_t draws = 0;
    bool unplaced = false;
  };
  for (int seed = 1; seed < 400; ++seed) {
    const std::optional<JsonValue> json =
        parse_json(explain({"ds", "-1", std::to_string(seed), "--json"}).console);
    ASSERT_TRUE(json);
    std::vector<Pass> passes;
    for (const JsonValue& event : (*json)["events"].items) {
      if (event["event"].text == "free_pass_started") passes.push_back({event["pass"].number});
      if (passes.empty()) continue;
      passes.back().draws += event["draws"].number;
      if (event["event"].text == "free_primary_drawn") {
        passes.back().unplaced = event["range"].number < 0;
      }
    }
    const std::vector<std::string> lines =
        lines_of(explain({"ds", "-1", std::to_string(seed)}).console);
    for (size_t first = 0; first < passes.size(); ++first) {
      size_t last = first;
      int64_t draws = 0;
      while (last < passes.size() && passes[last].unplaced) draws += passes[last++].draws;
      if (last - first < 2) continue;
      const std::string start = "passes " + std::to_string(passes[first].number) + " to " +
                                std::to_string(passes[last - 1].number) + ": " +
                                std::to_string(last - first) +
                                " primaries whose tile code lies on no cell of a range";
      const std::string end = "; each pass ends there [" + std::to_string(draws) + " draws]";
      for (const std::string& line : lines) {
        if (!line.starts_with(start)) continue;
        EXPECT_TRUE(line.ends_with(end)) << line << "\nnot ending in " << end;
        return;
      }
      first = last;
    }
  }
  FAIL() << "no seed below 400 tells two passes without a range in one line";
}

// Many list draws before a due list are one line with their counts.
TEST_F(ExplainTextTest, ManyListDrawsAreOneLine) {
  write_file_set(dir_, sample_world("ds"));
  dir_.write("balance.cmp", balance_file({40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40}));
  ASSERT_EQ(run_missiongen(dir_.path(), {"ds", "-2", "1", "c"}).exit_code, 0);
  const RunResult text = explain({"ds", "-3", "9", "c"});
  const std::vector<std::string> lines = lines_of(text.console);
  EXPECT_LT(lines.size(), 30u) << text.console;
  bool summarised = false;
  for (const std::string& line : lines) {
    summarised = summarised || (line.starts_with("primary list: list ") &&
                                line.find(" left a counter short of 0") != std::string::npos);
  }
  EXPECT_TRUE(summarised) << text.console;
}

// The story names what the events say: per path, the lines a person reads
// first are made from the run's own events.
TEST_F(ExplainTextTest, TellsTheEventsOfEachPath) {
  write_missionkit_sample_world(dir_);
  ASSERT_EQ(run_missiongen(dir_.path(), {"ds", "-2", "2002", "c"}).exit_code, 0);
  using Expected = std::function<std::vector<std::string>(const JsonValue& events)>;
  auto last = [](const JsonValue& events, const std::string& name) {
    const JsonValue* found = nullptr;
    for (const JsonValue& event : events.items) {
      if (event["event"].text == name) found = &event;
    }
    EXPECT_NE(found, nullptr) << name;
    return found != nullptr ? *found : JsonValue{};
  };
  auto number = [](const JsonValue& value) { return std::to_string(value.number); };
  const struct {
    std::vector<std::string> args;
    Expected expected;
  } kCases[] = {
      {{"ds", "-1", "31"},
       [&](const JsonValue& events) {
         const JsonValue primary = last(events, "free_primary_drawn");
         const JsonValue tertiary = last(events, "nearby_search_ended");
         return std::vector<std::string>{
             "pass " + number(last(events, "free_pass_started")["pass"]) + ": primary site " +
                 number(primary["site"]) + " ",
             "in range " + number(primary["range"]) + " [",
             "  tertiary: site " + number(tertiary["site"]), "  complete: "};
       }},
      {{"ds", "-3", "32", "c"},
       [&](const JsonValue& events) {
         const JsonValue taken = last(events, "campaign_primary_taken");
         return std::vector<std::string>{
             "primary list: list " + number(taken["list"]) + " (counter now 0 of period ",
             "primary: usable entry " + std::to_string(taken["position"].number + 1) + " of " +
                 number(taken["usable"]) + " in list " + number(taken["list"]),
             "tertiary: site " + number(last(events, "group_pick")["site"]) + " "};
       }},
      {{"ds", "-5", "33"},
       [&](const JsonValue& events) {
         const JsonValue records = last(events, "historical_records_drawn");
         return std::vector<std::string>{"group: " + number(records["group"]),
                                         "records: " + number(records["first"]) + " and " +
                                             number(records["second"]) + " of group " +
                                             number(records["group"])};
       }},
      {{"ds", "-2", "34", "c"},
       [&](const JsonValue& events) {
         const JsonValue build = last(events, "campaign_build");
         return std::vector<std::string>{"objective site " + number(build["objective_site"]) + " ",
                                         "at (" + number(build["cell_x"]) + ", " +
                                             number(build["cell_y"]) + ") in range " +
                                             number(build["range"]) + ", "};
       }},
  };
  for (const auto& test : kCases) {
    std::vector<std::string> with_json = test.args;
    with_json.push_back("--json");
    const std::optional<JsonValue> json = parse_json(explain(with_json).console);
    ASSERT_TRUE(json);
    const std::string text = explain(test.args).console;
    EXPECT_EQ((*json)["story"].text, text);
    for (const std::string& expected : test.expected((*json)["events"])) {
      EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
  }
}

// A run that ends in an error is told up to the error, which is its last line.
TEST_F(ExplainTextTest, ARunEndingInAnErrorEndsWithTheError) {
  write_campaign_world(dir_);
  const struct {
    std::vector<std::string> args;
    std::string last_line;
  } kCases[] = {
      {{"ds", "-5", "1"}, "error (exit code 1): Could not ds.sav:EXITING\\r\\n"},
      {{"ds", "-3", "1"}, "error (exit code 1): Improper invocation"},
      {{"nosuch", "-1", "1"},
       "error (exit code 2, waits for a key): Bad World Map Specified --> "
       "nosuch"},
  };
  for (const auto& test : kCases) {
    const RunResult text = explain(test.args);
    EXPECT_EQ(text.exit_code, 0);
    const std::vector<std::string> lines = lines_of(text.console);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), test.last_line) << text.console;
  }
}

// A campaign file the run may not rewrite is refused before any draw.
TEST_F(ExplainTextTest, ACampaignFileThatCannotBeOpenedIsRefused) {
  if (const std::string why = why_no_unprivileged_run(); !why.empty()) GTEST_SKIP() << why;
  write_campaign_world(dir_);
  ASSERT_EQ(run_missiongen(dir_.path(), {"ds", "-2", "1", "c"}).exit_code, 0);
  ASSERT_EQ(chmod(dir_.file("dsc.cmp").c_str(), 0444), 0);
  RunOptions options = unprivileged();
  options.binary = MISSIONKIT_BINARY;
  const RunResult text =
      run_program_watched(dir_.path(), {"explain", ".", "ds", "-3", "1", "c"}, options);
  EXPECT_EQ(text.exit_code, 0) << text.console;
  const std::vector<std::string> lines = lines_of(text.console);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "campaign file dsc.cmp: refused, nothing drawn"),
            lines.end())
      << text.console;
  EXPECT_EQ(lines.back(),
            "error (exit code 2, waits for a key): Error opening campaign file:EXITING\\r\\n");
}

TEST_F(ExplainTextTest, RefusesAShortCommandLine) {
  const RunResult text = explain({"ds", "-1"});
  EXPECT_EQ(text.exit_code, 2);
  EXPECT_NE(text.console.find("missionkit: explain: takes DIR WORLD MODE SEED [CAMPAIGN]"),
            std::string::npos)
      << text.console;
}

}  // namespace

}  // namespace mg
