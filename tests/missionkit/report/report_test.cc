// missionkit report: the pieces of its page, and the verb as a program on
// the survey's sample world with a campaign, a loss and a previous mission.
#include "missionkit/report/report.h"

#include <gtest/gtest.h>

#include "../survey/survey_worlds.h"
#include "missionkit/kit/node_tree.h"
#include "support/run_binary.h"

namespace mg {

namespace {

using kit::Node;

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(ReportPieces, Crc32IsTheCheckValueOfZipAndPng) {
  EXPECT_EQ(kit::crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(kit::crc32(""), 0u);
}

TEST(ReportPieces, AnInlinePictureLosesItsDeclarationOnly) {
  EXPECT_EQ(kit::inline_svg("<?xml version=\"1.0\"?>\n<svg/>\n"), "<svg/>\n");
  EXPECT_EQ(kit::inline_svg("<svg/>"), "<svg/>");
}

TEST(ReportPieces, ATableHasEveryKeyAsAColumnAndEscapesItsCells) {
  Node rows = Node::array();
  Node& first = rows.push(Node::object());
  first.add("site", Node::integer(3));
  first.add("name", Node::string("a<b"));
  Node& second = rows.push(Node::object());
  second.add("site", Node::integer(4));
  second.add("why", Node::string("none"));
  const std::string table = kit::sortable_table("t", rows);
  EXPECT_NE(table.find("<th>site</th><th>name</th><th>why</th>"), std::string::npos) << table;
  EXPECT_NE(table.find("<td class=\"number\">3</td><td>a&lt;b</td><td></td>"), std::string::npos)
      << table;
  EXPECT_NE(table.find("data-table=\"t\""), std::string::npos);
  EXPECT_EQ(occurrences(table, "<tr>"), 3u);
}

TEST(ReportPieces, AHistogramCountsEveryValueInOneBar) {
  const std::string chart = kit::histogram_svg("draws", {5, 5, 6, 9});
  EXPECT_NE(chart.find("<title>5: 2 seeds</title>"), std::string::npos) << chart;
  EXPECT_NE(chart.find("<title>9: 1 seeds</title>"), std::string::npos) << chart;
  EXPECT_EQ(occurrences(chart, "<rect"), 5u);  // 5 to 9, one value a bar
  EXPECT_EQ(kit::histogram_svg("none", {}), "");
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
  EXPECT_EQ(occurrences(page, "<?xml"), 0u);
  EXPECT_EQ(occurrences(page, "src="), 0u);
  EXPECT_EQ(occurrences(page, "href=\"http"), 0u);
  EXPECT_NE(page.find("<td>ds.wld</td><td class=\"number\">65536</td>"), std::string::npos);
}

// The seeds 0 to count - 1, as --missions takes them.
std::string seed_list(int count) {
  std::string list = "0";
  for (int seed = 1; seed < count; ++seed) list += "," + std::to_string(seed);
  return list;
}

TEST_F(ReportCommand, BadArgumentsGiveOneLineAndExitCode2) {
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
  EXPECT_NE(dir_.read("r.html").find("data-seed=\"15\""), std::string::npos);
}

}  // namespace

}  // namespace mg
