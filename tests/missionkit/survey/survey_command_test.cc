// missionkit survey as a program: its report, JSON and picture, and its
// answers to bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <set>

#include "model/records.h"
#include "support/json_value.h"
#include "support/run_binary.h"
#include "support/xml_check.h"
#include "survey_worlds.h"

namespace mg {

namespace {

// Runs the survey verb as a separate program and judges it by its exit code, its text, its JSON
// and its picture. SetUp writes the sample world afresh for each test, and survey() puts the verb,
// the directory and the world in front of the test's options; a test that needs a broken world
// rewrites a file before that call. Pictures are checked against a second source: the heat map
// against a --json run over the same seeds, and the picture of new campaigns against the campaign
// files missiongen makes seed by seed. occurrences counts a substring, overlapping matches
// included, where a text must stand exactly once.
size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class SurveyCommand : public ::testing::Test {
 protected:
  void SetUp() override { write_world(dir_, survey_sample_world()); }

  WatchedRunResult survey(std::vector<std::string> args) {
    args.insert(args.begin(), {"survey", dir_.path(), kSurveyWorld});
    RunOptions options;
    options.binary = MISSIONKIT_BINARY;
    // Keeps standard error apart from the console text, so that a test can ask for one to be empty
    // and the other not.
    options.capture_errors = true;
    return run_program_watched(dir_.path(), args, options);
  }

  TempDir dir_;
};

struct BadArguments {
  std::vector<std::string> args;  // after DIR and WORLD
  // A part of the expected message, printed as well to tell which case failed.
  const char* problem;
};

TEST_F(SurveyCommand, BadArgumentsGiveOneLineAndExitCode2AMissingFolderExitCode1) {
  // 40000 is a whole number but more than a 16-bit mode holds, and 65536 is one past the last
  // 16-bit seed. The last case counts 3 arguments because DIR and WORLD come before the extra one.
  const BadArguments cases[] = {
      {{}, "needs --mode M"},
      {{"--mode"}, "--mode needs a value"},
      {{"--mode", "x"}, "--mode must be a whole number"},
      {{"--mode", "40000"}, "--mode must be a whole number"},
      {{"--mode", "-3"}, "give its name with --campaign"},
      {{"--mode", "7", "--campaign", ""}, "--campaign needs a name"},
      {{"--mode", "-1", "--seeds", "5-2"}, "--seeds takes A-B"},
      {{"--mode", "-1", "--seeds", "0-65536"}, "--seeds takes A-B"},
      {{"--mode", "-1", "--seeds", "a-b"}, "--seeds takes A-B"},
      {{"--mode", "-1", "--jobs", "0"}, "--jobs must be a whole number from 1 to 1024"},
      {{"--mode", "-1", "--frobnicate"}, "unknown option --frobnicate"},
      {{"--mode", "-1", "extra"}, "takes DIR WORLD, not 3 arguments"},
  };
  for (const BadArguments& c : cases) {
    const WatchedRunResult run = survey(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.problem;
    EXPECT_EQ(run.console, "") << c.problem;
    // From position 0, rfind can match only at the very start, so this asks what the message
    // begins with.
    EXPECT_EQ(run.errors.rfind("missionkit: survey: ", 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find(c.problem), std::string::npos) << run.errors;
    // A usage text printed after the message would add more newlines.
    EXPECT_EQ(occurrences(run.errors, "\n"), 1u) << run.errors;
  }
  // survey() would put the fixture's own directory in front, so the run on a missing one is
  // started by hand.
  RunOptions options;
  options.binary = MISSIONKIT_BINARY;
  options.capture_errors = true;
  const WatchedRunResult missing = run_program_watched(
      dir_.path(), {"survey", dir_.file("nowhere"), "ds", "--mode", "-1"}, options);
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.errors.find("nowhere: cannot open the directory: No such file or directory"),
            std::string::npos)
      << missing.errors;
}

TEST_F(SurveyCommand, ReportsOutcomesDrawsSitesAndRangesAndLeavesTheDirectory) {
  const WatchedRunResult run = survey({"--mode", "-1", "--seeds", "0-999", "--jobs", "3"});
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  // The two mean lines are cut before their figures, which leaves the averages open and pins only
  // the wording.
  for (const char* part :
       {"survey of world ds in ", "mode -1 (free mission), seeds 0 to 999",
        "1000 runs on 3 threads", "outcomes: 1000 missions (100.0%), 0 without a mission, 0 errors",
        "draws per run:  mean ", "passes per run: mean ", "sites chosen least often:",
        "sites chosen most often:", "ranges, by missions flown from their home base:"}) {
    EXPECT_NE(run.console.find(part), std::string::npos) << part << "\n" << run.console;
  }
  // No progress bar when standard error is not a terminal.
  EXPECT_EQ(run.errors, "");
  // The whole set of files is compared, so an added or removed file fails as well as a changed
  // one.
  EXPECT_EQ(read_world(dir_), survey_sample_world());
  // A historical mission makes no passes.
  const WatchedRunResult historical = survey({"--mode", "-5", "--seeds", "0-99"});
  ASSERT_EQ(historical.exit_code, 0) << historical.errors;
  EXPECT_NE(historical.console.find("draws per run:  mean "), std::string::npos)
      << historical.console;
  // The line is left out altogether, not printed with zeros.
  EXPECT_EQ(historical.console.find("passes per run"), std::string::npos) << historical.console;
}

TEST_F(SurveyCommand, JsonHoldsTheSameCountsForScripts) {
  // Both ends of the range are run: 599 - 100 + 1 = 500 seeds.
  const WatchedRunResult run = survey({"--mode", "-5", "--seeds", "100-599", "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  const std::optional<JsonValue> json = parse_json(run.console);
  ASSERT_TRUE(json) << run.console;
  const JsonValue& root = *json;
  EXPECT_EQ(root["mode"].number, -5);
  EXPECT_EQ(root["seeds_run"].number, 500);
  EXPECT_FALSE(root["stopped"].flag);
  const int64_t missions = root["outcomes"]["missions"].number;
  EXPECT_EQ(missions + root["outcomes"]["no_missions"].number + root["outcomes"]["errors"].number,
            500);
  // Only runs without an error count towards the draws, so 500 here also means that no seed
  // failed.
  EXPECT_EQ(root["draws"]["runs"].number, 500);
  int64_t primaries = 0, tertiaries = 0, ranges = 0;
  for (const JsonValue& site : root["sites"].items) {
    primaries += site["primary"].number;
    tertiaries += site["tertiary"].number;
  }
  for (const JsonValue& range : root["ranges"].items) ranges += range["missions"].number;
  // A mission has one primary target, one tertiary target and one range, so each of the three sums
  // has to equal the number of missions.
  EXPECT_EQ(primaries, missions);
  EXPECT_EQ(tertiaries, missions);
  EXPECT_EQ(ranges, missions);
  // Fatal, because the first site is read next. The list keeps sites that no seed chose: site 0 is
  // one of them and carries its reason.
  ASSERT_EQ(root["sites"].items.size(), 66u);
  EXPECT_EQ(root["sites"][0]["name"].text, "Command post 1");
  EXPECT_NE(root["sites"][0]["never_chosen_because"].text.find(
                "no record of the real mission file stands on its tile code"),
            std::string::npos);
}

TEST_F(SurveyCommand, RefusedWorldGivesTheGeneratorsMessageOnce) {
  std::string sites = dir_.read("ds.mis");
  const int16_t too_many = 120;
  // The file begins with its number of sites as a 16-bit value. Only that number is overwritten;
  // the records behind it stay as they were.
  std::memcpy(&sites[0], &too_many, sizeof too_many);
  dir_.write("ds.mis", sites);
  const WatchedRunResult run = survey({"--mode", "-1", "--seeds", "0-2999"});
  // Every seed failed, which gives exit code 1. A world where only some seeds fail ends with 0, as
  // the report's chart test relies on.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(occurrences(run.console, "site count 120 is outside 0 to 100"), 1u) << run.console;
  EXPECT_NE(run.console.find("0 missions (0.0%), 0 without a mission, 3000 errors"),
            std::string::npos)
      << run.console;
  // Without a mission there are no counts to rank, so the lists of sites are left out.
  EXPECT_EQ(run.console.find("sites chosen"), std::string::npos) << run.console;
}

// The sample world's only site of tile code 32 loses every cell of its code.
TEST_F(SurveyCommand, NamesWhyASiteIsNeverChosen) {
  std::string map = dir_.read("ds.wld");
  // The cells are changed in place, so the map keeps its length and only the code 32 is gone from
  // it.
  for (char& cell : map) {
    if (cell == 32) cell = 2;
  }
  dir_.write("ds.wld", map);
  const WatchedRunResult run = survey({"--mode", "-1", "--seeds", "0-299"});
  // A site that cannot be chosen is no error: the survey finishes and names the reason in its
  // report.
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.console.find("sites no seed chose: "), std::string::npos) << run.console;
  EXPECT_NE(run.console.find("Command post 1  its tile code 32 stands on no cell of the map"),
            std::string::npos)
      << run.console;
}

TEST_F(SurveyCommand, DrawsTheHeatMapAndMarksSitesNoSeedChose) {
  const std::string picture = dir_.file("heat.svg");
  const WatchedRunResult run = survey({"--mode", "-5", "--seeds", "0-499", "--svg", picture});
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.console.find("picture: " + picture), std::string::npos);
  std::vector<XmlElement> elements;
  std::string problem;
  ASSERT_TRUE(read_xml_elements(dir_.read("heat.svg"), elements, problem)) << problem;
  bool heat = false, marked_site_0 = false, legend = false;
  for (const XmlElement& e : elements) {
    const auto attribute = [&e](const char* name) {
      const auto found = e.attributes.find(name);
      // An absent attribute reads as empty text, which equals none of the values asked for below.
      return found == e.attributes.end() ? std::string() : found->second;
    };
    // Each flag stays set once an element has matched, so the order of the elements does not
    // matter.
    heat = heat || (e.name == "g" && attribute("id") == "heat");
    legend = legend || (e.name == "g" && attribute("id") == "legend");
    // A site no seed chose is drawn as a path, while the chosen ones are circles of class
    // site-mark.
    marked_site_0 = marked_site_0 || (e.name == "path" && attribute("data-site") == "0");
  }
  EXPECT_TRUE(heat);
  EXPECT_TRUE(legend);
  EXPECT_TRUE(marked_site_0) << "site 0 is on no record of the real mission file";
  // One legend line for the reason, with the tile codes it holds for.
  const std::string svg = dir_.read("heat.svg");
  // The count starts at the legend, so the same words earlier in the picture do not add to it.
  const std::string legend_text = svg.substr(svg.find("<g id=\"legend\">"));
  EXPECT_EQ(occurrences(legend_text, "no record of the real mission file"), 1u);
}

// The legend's bins of the heat map, as "least to most: words" or
// "count: words", in the legend's order.
struct LegendBin {
  // Both ends belong to the bin; a bin of a single count has least equal to most.
  long least, most;
  std::string words;
};

std::vector<LegendBin> legend_bins(const std::string& svg) {
  std::vector<LegendBin> bins;
  // Without a legend group find gives npos, and substr then throws, which fails the calling test.
  const std::string legend = svg.substr(svg.find("<g id=\"legend\">"));
  // The words must end in below, of or above the mean, which keeps other legend lines with numbers
  // out. "80 to 94: 5 to 20 % below the mean" gives 80, 94 and the words after the first colon.
  const std::regex bin(R"(>(\d+)(?: to (\d+))?: ([^<]*(?:below|of|above) the mean)</text>)");
  for (auto it = std::sregex_iterator(legend.begin(), legend.end(), bin);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const long least = std::stol(m[1]);
    // A line such as "10: within 5 % of the mean" has no second number, so its one count serves as
    // both ends.
    bins.push_back({least, m[2].matched ? std::stol(m[2]) : least, m[3]});
  }
  return bins;
}

// Gives empty text for an absent attribute. Where the result goes on to stoi, stol or stoul the
// attribute must be there, since these throw on empty text.
std::string attribute_of(const XmlElement& e, const char* name) {
  const auto found = e.attributes.find(name);
  return found == e.attributes.end() ? std::string() : found->second;
}

// One mark a site chosen, its count the site's total as --json gives it; the
// legend's bins split the counts from the least to the most without overlap
// or gap, and each mark takes the colour of the bin that holds its count,
// below, at or above the mean as the counts make it.
TEST_F(SurveyCommand, HeatMapMarksEachSiteOnceByItsTotalAgainstTheMean) {
  // The numbers and the picture come from two runs over the same seeds. They can be compared
  // because a seed gives the same outcome each time.
  const WatchedRunResult json_run = survey({"--mode", "-1", "--seeds", "0-999", "--json"});
  ASSERT_EQ(json_run.exit_code, 0) << json_run.errors;
  const std::optional<JsonValue> json = parse_json(json_run.console);
  ASSERT_TRUE(json);
  std::map<int, long> totals;  // of the sites chosen
  double sum = 0;
  for (const JsonValue& site : (*json)["sites"].items) {
    const long total = site["primary"].number + site["secondary"].number + site["tertiary"].number;
    // The scale's mean is taken over the chosen sites only, so a site with no mission must stay
    // out of both the sum and the number of sites.
    if (total == 0) continue;
    totals[static_cast<int>(site["site"].number)] = total;
    sum += static_cast<double>(total);
  }
  // Fatal, since the mean divides by this size and the search for least and most starts from the
  // first entry.
  ASSERT_GT(totals.size(), 10u);
  const double mean = sum / static_cast<double>(totals.size());

  const std::string picture = dir_.file("heat.svg");
  const WatchedRunResult run = survey({"--mode", "-1", "--seeds", "0-999", "--svg", picture});
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  const std::string svg = dir_.read("heat.svg");
  std::vector<XmlElement> elements;
  std::string problem;
  ASSERT_TRUE(read_xml_elements(svg, elements, problem)) << problem;

  long least = totals.begin()->second, most = least;
  for (const auto& [site, total] : totals) {
    least = std::min(least, total);
    most = std::max(most, total);
  }
  const std::vector<LegendBin> bins = legend_bins(svg);
  ASSERT_GE(bins.size(), 3u) << "the sample world's free missions are uneven";
  // The outer bins end at counts that really occur, not at the limits of their percentages.
  EXPECT_EQ(bins.front().least, least);
  EXPECT_EQ(bins.back().most, most);
  for (size_t k = 0; k < bins.size(); ++k) {
    EXPECT_LE(bins[k].least, bins[k].most) << k;
    if (k > 0) {
      // Counts are whole numbers, so a bin starts one above the end of the bin before it: 80 to 94
      // is followed by 95 to 105.
      EXPECT_EQ(bins[k].least, bins[k - 1].most + 1) << "bins " << k - 1 << " and " << k;
    }
  }
  std::vector<std::string> swatches;  // the legend's, in its order
  for (const XmlElement& e : elements) {
    // The swatches are told from the picture's other rects by their width alone.
    if (e.name == "rect" && attribute_of(e, "width") == "18")
      swatches.push_back(attribute_of(e, "fill"));
  }
  std::map<int, long> marked;
  for (const XmlElement& e : elements) {
    if (e.name != "circle" || attribute_of(e, "class") != "site-mark") continue;
    const int site = std::stoi(attribute_of(e, "data-site"));
    const long count = std::stol(attribute_of(e, "data-count"));
    // emplace leaves an existing entry alone and reports false, which is how a second mark for the
    // same site shows.
    EXPECT_TRUE(marked.emplace(site, count).second) << "site " << site << " marked twice";
    const auto bin = std::find_if(bins.begin(), bins.end(), [&](const LegendBin& b) {
      return b.least <= count && count <= b.most;
    });
    // Fatal, because bin is used as an index and dereferenced below.
    ASSERT_NE(bin, bins.end()) << count;
    const size_t k = static_cast<size_t>(bin - bins.begin());
    // The swatches after the range lines' are the bins', in the same order.
    ASSERT_LT(k, swatches.size());
    // Counted from the end of the list: with 10 swatches and 7 bins, bin 2 has swatch 10 - 7 + 2 =
    // 5.
    EXPECT_EQ(attribute_of(e, "fill"), swatches[swatches.size() - bins.size() + k]) << site;
    const double off = 100.0 * (static_cast<double>(count) - mean) / mean;
    // The distance is in percent of the mean, and exactly 5 either way is still neutral: against a
    // mean of 100, 105 is "of the mean" and 106 is "above". Only the neutral bin's words contain
    // "of the mean"; the others say below or above.
    const std::string expected = off < -5 ? "below" : off > 5 ? "above" : "of the mean";
    EXPECT_NE(bin->words.find(expected), std::string::npos)
        << "site " << site << ", " << count << " against a mean of " << mean << ": " << bin->words;
  }
  // Comparing the whole maps also catches a chosen site that has no mark and a mark with a wrong
  // count.
  EXPECT_EQ(marked, totals);
}

// The picture of new campaigns: every cell some seed put its objective on
// (the campaign files the binary makes seed by seed) has its site marked,
// and the heat group tells the most seeds one cell took.
TEST_F(SurveyCommand, HeatMapOfNewCampaignsMarksEveryObjectiveSite) {
  constexpr int kSeeds = 40;
  // Keyed by column and row, with the number of seeds that put their objective on that cell.
  std::map<std::pair<int, int>, int> objectives;
  for (int seed = 0; seed < kSeeds; ++seed) {
    ASSERT_EQ(
        run_missiongen(dir_.path(), {kSurveyWorld, "-2", std::to_string(seed), "heat"}).exit_code,
        0);
    // Each run writes the same file name, so the file has to be read before the next seed replaces
    // it.
    const std::string campaign = dir_.read(std::string(kSurveyWorld) + "heat.cmp");
    // Bytes 168 and 169 are read next, which takes a file of at least 170 bytes.
    ASSERT_GE(campaign.size(), 170u);
    // The casts matter where char is signed: a column of 200 would otherwise come out as -56.
    ++objectives[{static_cast<uint8_t>(campaign[168]), static_cast<uint8_t>(campaign[169])}];
  }
  int most = 0;
  for (const auto& [cell, seeds] : objectives) most = std::max(most, seeds);
  const std::string picture = dir_.file("heat.svg");
  // The same seeds as the loop above, 0 to 39, so both count the same campaigns.
  const WatchedRunResult run = survey({"--mode", "-2", "--campaign", "heat", "--seeds",
                                       "0-" + std::to_string(kSeeds - 1), "--svg", picture});
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::vector<XmlElement> elements;
  std::string problem;
  ASSERT_TRUE(read_xml_elements(dir_.read("heat.svg"), elements, problem)) << problem;
  const std::string map = dir_.read(std::string(kSurveyWorld) + ".wld");
  const std::string sites = dir_.read(std::string(kSurveyWorld) + ".mis");
  std::string heat_most;
  std::set<int> marked_codes;
  for (const XmlElement& e : elements) {
    if (attribute_of(e, "id") == "heat") heat_most = attribute_of(e, "data-most");
    if (e.name == "circle" && attribute_of(e, "class") == "site-mark") {
      Site site;
      // The records follow the 2-byte number of sites, so record n starts at 2 + n times the size
      // of a Site.
      const size_t at = 2 + std::stoul(attribute_of(e, "data-site")) * sizeof site;
      ASSERT_LE(at + sizeof site, sites.size());
      // Copied rather than read through a pointer, since a record in the text need not be aligned
      // for a Site.
      std::memcpy(&site, sites.data() + at, sizeof site);
      marked_codes.insert(site.stmp);
    }
  }
  // Stays empty when no heat group is found, and then differs from any number.
  EXPECT_EQ(heat_most, std::to_string(most));
  for (const auto& [cell, seeds] : objectives) {
    // The map is stored row by row: column 3 of row 2 is byte 2 * 256 + 3 = 515.
    const int code = static_cast<uint8_t>(map[cell.second * 256 + cell.first]);
    // An objective is known by its cell and a mark by its site, so the tile code links the two:
    // some marked site must have the code that stands on the cell.
    EXPECT_EQ(marked_codes.count(code), 1u)
        << "objective on cell " << cell.first << "," << cell.second << ", code " << code;
  }
}

}  // namespace

}  // namespace mg
