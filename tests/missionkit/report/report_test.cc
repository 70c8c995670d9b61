// missionkit report: the pieces of its page, and the verb as a program on
// the survey's sample world with a campaign, a loss and a previous mission.
#include "missionkit/report/report.h"

#include <gtest/gtest.h>

#include <array>
#include <regex>

#include "../survey/survey_worlds.h"
#include "missionkit/kit/node_tree.h"
#include "support/json_value.h"
#include "support/run_binary.h"

namespace mg {

namespace {

using kit::Node;

// Checks the report at two levels. The ReportPieces tests call the kit functions in process and
// compare the markup they return; the ReportCommand and ReportCharts tests run the missionkit
// binary on a world written to a temporary directory and read the page back from there.
// ReportCommand's SetUp writes the sample world afresh for each test, so a test may damage a file
// before it calls report(). The page is searched as plain text: occurrences counts a substring,
// overlapping matches included, and chart_bars turns a chart back into numbers to hold against the
// survey's JSON.
size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(ReportPieces, Crc32IsTheCheckValueOfZipAndPng) {
  EXPECT_EQ(kit::crc32("123456789"), 0xCBF43926u);
  // With no bytes to process, the all-ones start value and the final inversion cancel, which
  // leaves 0.
  EXPECT_EQ(kit::crc32(""), 0u);
}

TEST(ReportPieces, AnInlinePictureLosesItsDeclarationOnly) {
  // The newline after the declaration goes with it, while the one after the svg element stays.
  EXPECT_EQ(kit::inline_svg("<?xml version=\"1.0\"?>\n<svg/>\n"), "<svg/>\n");
  EXPECT_EQ(kit::inline_svg("<svg/>"), "<svg/>");
}

// Rows with two integer columns, so that a test can vary the number of rows alone: a count of 3
// gives sites 0 to 2 with stmp 40 to 42.
Node site_rows(int count) {
  Node rows = Node::array();
  for (int i = 0; i < count; ++i) {
    Node& row = rows.push(Node::object());
    row.add("site", Node::integer(i));
    row.add("stmp", Node::integer(40 + i));
  }
  return rows;
}

TEST(ReportPieces, ATableHasEveryKeyAsAColumnInWordsAndEscapesItsCells) {
  Node rows = Node::array();
  Node& first = rows.push(Node::object());
  first.add("site", Node::integer(3));
  first.add("name", Node::string("a<b"));
  // The first row is filled before this push, so no reference is used after the array has grown.
  Node& second = rows.push(Node::object());
  second.add("site", Node::integer(4));
  second.add("never_chosen_because", Node::string("none"));
  second.add("in_lists", Node::integer(2));
  const std::string table = kit::sortable_table("t", rows);
  // Columns stand in the order their keys are first met: site and name from the first row, then
  // the two keys that only the second row has.
  EXPECT_NE(table.find("<th>site</th><th>name</th><th>why never chosen</th><th>in lists</th>"),
            std::string::npos)
      << table;
  // The first row lacks the last two keys and gets an empty cell for each, which keeps its cells
  // under their headings. Only the integer carries the number class.
  EXPECT_NE(table.find("<td class=\"number\">3</td><td>a&lt;b</td><td></td><td></td>"),
            std::string::npos)
      << table;
  // One heading row and two data rows.
  EXPECT_EQ(occurrences(table, "<tr>"), 3u);
  EXPECT_NE(kit::sortable_table("t", site_rows(1)).find("<th>code</th>"), std::string::npos);
}

TEST(ReportPieces, OnlyALongTableHasAFilterAndAnEmptyOneIsTheWordNone) {
  // Ten rows go without a filter and eleven get one, which pins the limit from both sides.
  EXPECT_EQ(occurrences(kit::sortable_table("t", site_rows(10)), "class=\"filter\""), 0u);
  EXPECT_EQ(occurrences(kit::sortable_table("t", site_rows(11)), "data-table=\"t\""), 1u);
  EXPECT_EQ(kit::sortable_table("t", Node::array()), "<p class=\"none\" id=\"t\">none</p>\n");
}

TEST(ReportPieces, AHistogramCountsEveryValueInOneBar) {
  const std::string chart = kit::histogram_svg("draws", {5, 5, 6, 9});
  EXPECT_NE(chart.find("<title>5: 2 seeds</title>"), std::string::npos) << chart;
  EXPECT_NE(chart.find("<title>9: 1 seeds</title>"), std::string::npos) << chart;
  // No seed gave 7 or 8, yet each keeps its rect: 9 - 5 + 1 = 5.
  EXPECT_EQ(occurrences(chart, "<rect"), 5u);  // 5 to 9, one value a bar
  EXPECT_EQ(kit::histogram_svg("draws", {}),
            "<p class=\"chart-sentence\">draws: no run to count</p>\n");
  const std::string one = kit::histogram_svg("passes", {1, 1, 1});
  // A single value has no spread to draw, so a sentence gives the count and the value. chart_bars
  // has to read this form too.
  EXPECT_EQ(occurrences(one, "<rect"), 0u) << one;
  EXPECT_NE(one.find("every one of the 3 gave 1"), std::string::npos) << one;
}

class ReportCommand : public ::testing::Test {
 protected:
  void SetUp() override { write_world(dir_, survey_sample_world()); }

  WatchedRunResult report(std::vector<std::string> args) {
    args.insert(args.begin(), {"report", dir_.path(), kSurveyWorld});
    RunOptions options;
    options.binary = MISSIONKIT_BINARY;
    options.capture_errors = true;
    return run_program_watched(dir_.path(), args, options);
  }

  TempDir dir_;
};

TEST_F(ReportCommand, ThePageHoldsEveryModeOfTheWorldAndNeedsNothingOutside) {
  const WatchedRunResult run = report({"--seeds", "0-63", "--missions", "7,11", "-o", "r.html"});
  // Fatal, because without a finished run there is no page for the checks below to read.
  ASSERT_EQ(run.exit_code, 0) << run.console << run.errors;
  const std::string page = dir_.read("r.html");
  for (const char* id :
       {"files", "verdict", "map", "mode-0", "mode-1", "mode-2", "mode-3", "mode-4"}) {
    EXPECT_NE(page.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
  }
  // Free, campaign creation, historical, then c1's campaign and objective
  // missions: every mode explains both seeds.
  EXPECT_EQ(occurrences(page, "data-seed=\"7\""), 5u);
  EXPECT_EQ(occurrences(page, "data-seed=\"11\""), 5u);
  // An XML declaration has no place inside an HTML page, so none may survive the inlining of the
  // pictures.
  EXPECT_EQ(occurrences(page, "<?xml"), 0u);
  // A script or image from elsewhere would bring a src attribute, and the next search covers https
  // as well as http.
  EXPECT_EQ(occurrences(page, "src="), 0u);
  EXPECT_EQ(occurrences(page, "href=\"http"), 0u);
  // The map file's size: 256 rows of 256 cells, one byte each.
  EXPECT_NE(page.find("<td>ds.wld</td><td class=\"number\">65536</td>"), std::string::npos);
  // Every contents link names a section of the page.
  const std::string nav = page.substr(0, page.find("</nav>"));
  const std::regex link("<a href=\"#([^\"]+)\">");
  size_t links = 0;
  for (auto it = std::sregex_iterator(nav.begin(), nav.end(), link); it != std::sregex_iterator();
       ++it, ++links) {
    // Exactly one, so that an id shared by two sections fails as well as a missing one.
    EXPECT_EQ(occurrences(page, "<section id=\"" + (*it)[1].str() + "\">"), 1u) << (*it)[1];
  }
  // The count also keeps the loop from passing because it met no link at all.
  EXPECT_EQ(links, 7u);  // the verdicts, the map and five modes
  // The map tells of the directory's last mission, made with seed 1001.
  const std::string map = page.substr(page.find("<section id=\"map\">"));
  EXPECT_NE(map.find("mode -1 (free mission), seed 1001"), std::string::npos);
  // Cut at the section's end, so that these words in a later section do not count.
  EXPECT_EQ(map.substr(0, map.find("</section>")).find("no whole"), std::string::npos);
  // The campaigns the modes used, and why.
  EXPECT_NE(page.find("each seed creates campaign \"c\", the name check gives"), std::string::npos);
  EXPECT_NE(page.find("the runs read campaign \"c1\", found in the folder"), std::string::npos);
}

TEST_F(ReportCommand, AWorldWithOneFaultIsNotSound) {
  // A saved map two bytes too long: check's one fault.
  dir_.write(std::string(kSurveyWorld) + ".sav",
             dir_.read(std::string(kSurveyWorld) + ".sav") + "xx");
  const WatchedRunResult run = report({"--seeds", "0-31", "--missions", "1", "-o", "r.html"});
  // A fault in the world is a finding of the report and not a failure of the command, so the exit
  // code stays 0.
  ASSERT_EQ(run.exit_code, 0) << run.console << run.errors;
  const std::string page = dir_.read("r.html");
  EXPECT_EQ(occurrences(page, "<span class=\"verdict-fault\">FAULT"), 1u);
  EXPECT_NE(page.find("<strong>not sound: 1 fault</strong>"), std::string::npos);
  EXPECT_EQ(page.find("sound: no fault"), std::string::npos);
}

// A chart's bars as (least value, most value, seeds), from their tooltips,
// or the one value of a chart written as a sentence.
std::vector<std::array<long, 3>> chart_bars(const std::string& page, const std::string& title) {
  std::vector<std::array<long, 3>> bars;
  // The search ends with the first section, so the page passed in must begin at the section
  // wanted.
  const std::string section = page.substr(0, page.find("</section>"));
  const size_t chart = section.find("<title>" + title + "</title>");
  if (chart == std::string::npos) {
    // The title enters the pattern unescaped and so must hold no special characters of a regex.
    const std::regex sentence(title + R"(: every one of the (\d+) gave (\d+)</p>)");
    std::smatch m;
    if (std::regex_search(section, m, sentence)) {
      // The sentence gives the number of seeds before the value: "every one of the 3 gave 1"
      // becomes the bar 1, 1, 3.
      bars.push_back({std::stol(m[2]), std::stol(m[2]), std::stol(m[1])});
    }
    // With neither chart nor sentence the list is empty, and the caller's sums stay 0.
    return bars;
  }
  const std::string svg = section.substr(chart, section.find("</svg>", chart) - chart);
  // Matches "5: 2 seeds" as well as "10 to 19: 4 seeds". The chart's own title does not start with
  // a number and is passed over.
  const std::regex bar(R"(<title>(\d+)(?: to (\d+))?: (\d+) seeds</title>)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    const long least = std::stol(m[1]);
    // An unmatched group converts to an empty string, on which stol would throw.
    bars.push_back({least, m[2].matched ? std::stol(m[2]) : least, std::stol(m[3])});
  }
  return bars;
}

// The free missions' charts of a world where some seeds fail count the runs
// the survey counts: draws of the runs without an error, passes of every
// mission.
TEST(ReportCharts, CountTheRunsTheSurveyCounts) {
  TempDir dir;
  write_world(dir, survey_damaged_world());
  RunOptions options;
  options.binary = MISSIONKIT_BINARY;
  options.capture_errors = true;
  // The same world, mode and seeds as the report's free missions below, so its JSON holds the
  // totals the charts must reach.
  const WatchedRunResult survey = run_program_watched(
      dir.path(),
      {"survey", dir.path(), kSurveyWorld, "--mode", "-1", "--seeds", "0-255", "--json"}, options);
  ASSERT_EQ(survey.exit_code, 0) << survey.errors;
  const std::optional<JsonValue> json = parse_json(survey.console);
  ASSERT_TRUE(json);
  // If no seed failed, counting all runs and counting those without an error would give the same
  // number.
  ASSERT_GT((*json)["outcomes"]["errors"].number, 0) << "the damaged world fails some seeds";
  const WatchedRunResult run = run_program_watched(
      dir.path(),
      {"report", dir.path(), kSurveyWorld, "--seeds", "0-255", "--missions", "1", "-o", "r.html"},
      options);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  const std::string page = dir.read("r.html");
  const std::string free = page.substr(page.find("<section id=\"mode-0\">"));
  ASSERT_NE(free.find("(mode -1)</h2>"), std::string::npos);

  long draw_runs = 0;
  // Adding up the seeds of each bar works however many values a bar spans.
  for (const auto& [least, most, seeds] : chart_bars(free, "draws per run")) draw_runs += seeds;
  EXPECT_EQ(draw_runs, (*json)["draws"]["runs"].number);
  long pass_runs = 0, passes = 0;
  for (const auto& [least, most, seeds] : chart_bars(free, "passes per free mission")) {
    ASSERT_EQ(least, most) << "passes are few: one value a bar";
    pass_runs += seeds;
    // Exact only because a bar holds one value, as asserted above: 200 seeds at 1 and 50 at 2 make
    // 300 passes.
    passes += least * seeds;
  }
  EXPECT_EQ(pass_runs, (*json)["passes"]["runs"].number);
  EXPECT_EQ(passes, (*json)["passes"]["total"].number);
}

// The seeds 0 to count - 1, as --missions takes them.
std::string seed_list(int count) {
  std::string list = "0";
  // Starts at 1 because the 0 before it needs no comma: a count of 3 gives "0,1,2".
  for (int seed = 1; seed < count; ++seed) list += "," + std::to_string(seed);
  return list;
}

TEST_F(ReportCommand, BadArgumentsGiveOneLineAndExitCode2) {
  // Not a number, an empty entry after the comma, a number too large for a 16-bit seed, and 17
  // seeds where 16 are the most.
  for (const std::string& missions :
       {std::string("x"), std::string("1,"), std::string("70000"), seed_list(17)}) {
    const WatchedRunResult run = report({"--missions", missions});
    EXPECT_EQ(run.exit_code, 2) << missions;
    EXPECT_NE(run.errors.find("--missions"), std::string::npos) << run.errors;
  }
}

TEST_F(ReportCommand, SixteenMissionSeedsAreTheMostTaken) {
  const WatchedRunResult run =
      report({"--seeds", "0-3", "--missions", seed_list(16), "-o", "r.html"});
  ASSERT_EQ(run.exit_code, 0) << run.console << run.errors;
  // The list starts at 0, so 15 is its sixteenth seed, and finding it shows that the list was not
  // cut short.
  EXPECT_NE(dir_.read("r.html").find("data-seed=\"15\""), std::string::npos);
}

}  // namespace

}  // namespace mg
