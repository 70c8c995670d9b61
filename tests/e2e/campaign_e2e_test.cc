// Whole campaigns run through the real binary, one temporary directory each.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "support/campaign_world.h"
#include "support/run_binary.h"

namespace mg {

namespace {

// One balance period for each of the 11 lists, indexed by list number. A list's counter must stay
// below its period: list 2, with period 3, may hold 0, 1 or 2, while a list with period 1 can only
// hold 0.
const std::vector<int> kPeriods = {1, 2, 3, 1, 1, 1, 1, 1, 1, 1, 4};

// Reads a signed 16-bit word at a byte offset. There is no bounds check, so the caller must know
// that offset + 2 lies within the string.
int16_t word_at(const std::string& bytes, size_t offset) {
  return load_i16(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}

// One target as the log names it: the index into the world's site table, then column and row.
struct Target {
  int site;
  int x;
  int y;
};

// The three targets of the report line of the run log.
std::vector<Target> report_targets(const std::string& log) {
  // The tile code is matched but not captured. "pnum: 000000  stmp: 000040  x: 000010  y: 000010"
  // gives {0, 10, 10}, since stoi reads the zero-padded digits as decimal.
  static const std::regex piece("(pnum|snum|tnum): (\\d+)  stmp: \\d+  x: (\\d+)  y: (\\d+)");
  std::vector<Target> targets;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), piece); it != std::sregex_iterator();
       ++it) {
    targets.push_back({std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
  }
  // Only the last three matches are kept, because the log can name targets on earlier lines too. A
  // log with fewer matches gives a shorter result, so callers check the size before they index it.
  if (targets.size() > 3) targets.erase(targets.begin(), targets.end() - 3);
  return targets;
}

// Everything a campaign run must leave as it was: all but bytes 82 to 85 and
// 100 to 143.
std::string fixed_part(const std::string& campaign) {
  // Bytes 82 to 85 hold the objective flag and the mission count, 100 to 121 the periods and 122
  // to 143 the counters. The middle piece keeps bytes 86 to 99. A campaign shorter than 144 bytes
  // makes substr throw.
  return campaign.substr(0, 82) + campaign.substr(86, 14) + campaign.substr(144);
}

// Each test gets a new fixture and so its own directory. World "cw" and campaign "one" join to
// name cwone.cmp and cwone.exp, the run log is cw.all, and a mission goes to missions.qvr. The
// runs share nothing but these files, so the order of runs and file writes within a test matters.
class CampaignRun : public testing::Test {
 protected:
  void SetUp() override {
    world_.write(dir_, "cw");
    // Has to be in place before create(), since a mode -2 run copies these periods into the
    // campaign file.
    dir_.write("balance.cmp", balance_file(kPeriods));
  }

  RunResult run(const std::vector<std::string>& args) { return run_missiongen(dir_.path(), args); }
  RunResult create(const std::string& seed = "7") { return run({"cw", "-2", seed, "one"}); }
  std::string campaign() const { return dir_.read("cwone.cmp"); }
  // Counts campaign missions only; the objective's own mission leaves it unchanged.
  int16_t mission_number() const { return word_at(campaign(), 84); }
  // 0 after creation, 1 once the objective mission has been made.
  int16_t objective_issued() const { return word_at(campaign(), 82); }

  // A campaign run that can make no mission ends with its line and leaves
  // the campaign as it was, without a mission file.
  void expect_run_refused(const std::vector<std::string>& args, const std::string& console) {
    // Taken before the run so that the file can be compared byte for byte afterwards. The check on
    // missions.qvr only holds if no earlier run in the same test has made a mission.
    const std::string before = campaign();
    const RunResult result = run(args);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.console, console);
    EXPECT_EQ(campaign(), before);
    EXPECT_FALSE(dir_.exists("missions.qvr"));
  }

  // A campaign mission ran: one mission more, the lists as created, every
  // counter within its period, the primary's list due, one group.
  void expect_campaign_mission(const RunResult& result, const std::string& before,
                               const std::string& seed_line) {
    // The caller must read `before` right before the run, as the mission count is expected to grow
    // by exactly one from it.
    EXPECT_EQ(result.exit_code, 0) << result.console;
    EXPECT_EQ(result.console, "");
    const std::string after = campaign();
    EXPECT_EQ(fixed_part(after), fixed_part(before));
    EXPECT_EQ(word_at(after, 84), word_at(before, 84) + 1) << "mission_number";
    for (int c = 0; c < 11; ++c) {
      EXPECT_GE(word_at(after, 122 + 2 * c), 0);
      EXPECT_LT(word_at(after, 122 + 2 * c), kPeriods[c]);
    }
    const std::string log = dir_.read("cw.all");
    // The seed line has to be the last thing in the log, so a run that stopped short or wrote on
    // after it fails here.
    EXPECT_TRUE(log.ends_with(seed_line)) << log;
    const std::vector<Target> targets = report_targets(log);
    // A failed ASSERT leaves only this helper, not the test that called it. Callers that go on to
    // use the targets must check them again.
    ASSERT_EQ(targets.size(), 3u) << log;
    // The first target is the primary. Its site's category is the number of the list it was drawn
    // from, and that list's counter must be back at 0 after the draw.
    const int primary_list = world_.categories[targets[0].site];
    EXPECT_EQ(word_at(after, 122 + 2 * primary_list), 0) << "the list that gave the primary";
    for (const Target& t : targets) {
      EXPECT_EQ(world_.sites[t.site].group, world_.sites[targets[0].site].group);
    }
    EXPECT_EQ(dir_.read("missions.qvr").size(), 664u);
  }

  // Losses at every cell of the range carrying the site, for its first element.
  std::vector<Loss> losses_of_sites(const std::vector<int16_t>& sites) const {
    std::vector<Loss> losses;
    for (int16_t s : sites) {
      for (const MapCell& cell : world_.cells_of_site(s)) {
        // A loss numbers elements from 0 while element ids start at 1, hence the subtraction:
        // element id 6 is stored as 5.
        losses.push_back({static_cast<uint8_t>(cell.x), static_cast<uint8_t>(cell.y),
                          static_cast<int16_t>(world_.sites[s].elements[0].element_id - 1)});
      }
    }
    return losses;
  }

  // Const, so a test that needs a different world changes a copy and writes that over the files
  // from SetUp.
  const CampaignWorld world_ = standard_campaign_world();
  TempDir dir_;
};

// The steps build on one another through the files on disk. Each later run starts from the counts,
// counters and losses the earlier ones left, so steps cannot be reordered or dropped without
// changing the expected values.
TEST_F(CampaignRun, ACampaignsLife) {
  dir_.write("cwone.exp", losses_file({{11, 11, 0}}));
  const RunResult created = create();
  ASSERT_EQ(created.exit_code, 0) << created.console;
  EXPECT_EQ(created.console, "");
  EXPECT_EQ(dir_.read("cw.all"), "");
  EXPECT_FALSE(dir_.exists("missions.qvr"));
  EXPECT_FALSE(dir_.exists("cwone.exp")) << "a new campaign starts without losses";

  const std::string file = campaign();
  const std::vector<std::vector<ListEntry>> lists = world_.expected_lists();
  std::string list_blocks;
  int total = 0;
  for (const auto& list : lists) {
    for (const ListEntry& entry : list) list_blocks += bytes_of(entry);
    total += static_cast<int>(list.size());
  }
  // The header takes 170 bytes and each list entry 4. The objective's entry at byte 166 belongs to
  // the header and is not part of the total, so 76 entries make 170 + 4 * 76 = 474 bytes.
  ASSERT_EQ(file.size(), 170u + 4u * total);
  EXPECT_EQ(file.substr(0, 80), "cw.dat" + std::string(74, '\0'));
  EXPECT_EQ(word_at(file, 80), total);
  EXPECT_EQ(word_at(file, 82), 0);
  EXPECT_EQ(word_at(file, 84), 0);
  EXPECT_EQ(word_at(file, 86), 7) << "creation seed";
  // The world's data file name is stored twice, first in a zero-padded field of 80 bytes and here
  // in one of 12.
  EXPECT_EQ(file.substr(88, 12), "cw.dat" + std::string(6, '\0'));
  for (int c = 0; c < 11; ++c) {
    EXPECT_EQ(word_at(file, 100 + 2 * c), kPeriods[c]);
    EXPECT_EQ(word_at(file, 122 + 2 * c), 0);
    EXPECT_EQ(word_at(file, 144 + 2 * c), static_cast<int16_t>(lists[c].size()));
  }
  EXPECT_EQ(file.substr(166, 4),
            bytes_of(list_entry(CampaignWorld::kObjectiveSite, CampaignWorld::kObjectiveX,
                                CampaignWorld::kObjectiveY)));
  EXPECT_EQ(file.substr(170), list_blocks) << "every other pair of the range, in scan order";

  // Mode -3 leaves the objective alone.
  std::string before = campaign();
  expect_campaign_mission(run({"cw", "-3", "11", "one"}), before, "seed: 000011\r\n");
  EXPECT_EQ(objective_issued(), 0);

  // Any other mode with the objective standing: no mission at all.
  before = campaign();
  // The mission of the previous run is still there. The idle run must leave it byte for byte as it
  // was, although it empties the run log.
  const std::string mission = dir_.read("missions.qvr");
  const RunResult idle = run({"cw", "0", "12", "one"});
  EXPECT_EQ(idle.exit_code, 0);
  EXPECT_EQ(campaign(), before);
  EXPECT_EQ(dir_.read("cw.all"), "");
  EXPECT_EQ(dir_.read("missions.qvr"), mission);

  // The first mode -4 run strikes the objective itself.
  before = campaign();
  const RunResult objective = run({"cw", "-4", "13", "one"});
  EXPECT_EQ(objective.exit_code, 0) << objective.console;
  // The objective mission may change the flag, but not the lists or the creation seed.
  EXPECT_EQ(fixed_part(campaign()), fixed_part(before));
  EXPECT_EQ(objective_issued(), 1);
  EXPECT_EQ(mission_number(), 1) << "the objective mission is not counted";
  const std::vector<Target> targets = report_targets(dir_.read("cw.all"));
  ASSERT_EQ(targets.size(), 3u);
  // Site 0 at column 10, row 10 is the objective that creation stored at byte 166. The other two
  // targets must come from its group, 1.
  EXPECT_EQ(targets[0].site, 0);
  EXPECT_EQ(targets[0].x, 10);
  EXPECT_EQ(targets[0].y, 10);
  EXPECT_EQ(world_.sites[targets[1].site].group, 1);
  EXPECT_EQ(world_.sites[targets[2].site].group, 1);

  // Later mode -4 runs make campaign missions.
  before = campaign();
  expect_campaign_mission(run({"cw", "-4", "14", "one"}), before, "seed: 000014\r\n");
  EXPECT_EQ(objective_issued(), 1);

  // Losses strike every target of group 1: no mission uses it any more.
  dir_.write("cwone.exp", losses_file(losses_of_sites({1, 2})));
  // Three seeds, because a single draw could miss group 1 by chance. The campaign is read again on
  // each pass since each mission raises the count.
  for (const char* seed : {"15", "16", "17"}) {
    before = campaign();
    expect_campaign_mission(run({"cw", "-3", seed, "one"}), before,
                            "seed: 0000" + std::string(seed) + "\r\n");
    const std::vector<Target> struck = report_targets(dir_.read("cw.all"));
    ASSERT_FALSE(struck.empty());
    EXPECT_NE(world_.sites[struck[0].site].group, 1) << "seed " << seed;
  }

  // With the objective destroyed, any other mode makes a campaign mission.
  std::vector<Loss> losses = losses_of_sites({1, 2});
  // The loss file is rewritten whole, so the losses of sites 1 and 2 are listed again next to the
  // objective's. The same mode 0 made no mission earlier, while the objective stood.
  losses.push_back({10, 10, 4});
  dir_.write("cwone.exp", losses_file(losses));
  before = campaign();
  expect_campaign_mission(run({"cw", "0", "18", "one"}), before, "seed: 000018\r\n");
}

// Mode -4 would strike a standing objective first. With it lost before the first mission, the run
// falls through to a campaign mission: the flag stays 0 and the count becomes 1.
TEST_F(CampaignRun, DestroyedObjectiveIsNeverIssued) {
  ASSERT_EQ(create().exit_code, 0);
  dir_.write("cwone.exp", losses_file({{10, 10, 5}}));  // element 6 of the objective
  const std::string before = campaign();
  expect_campaign_mission(run({"cw", "-4", "21", "one"}), before, "seed: 000021\r\n");
  EXPECT_EQ(objective_issued(), 0);
  EXPECT_EQ(mission_number(), 1);
}

// The mission between the two creations raises the count to 1, so that the 0 found afterwards
// proves a reset. The second seed, 8, tells the new file from the old.
TEST_F(CampaignRun, RecreatingReplacesTheCampaign) {
  ASSERT_EQ(create("7").exit_code, 0);
  ASSERT_EQ(run({"cw", "-3", "11", "one"}).exit_code, 0);
  dir_.write("cwone.exp", losses_file({{11, 11, 0}}));
  ASSERT_EQ(create("8").exit_code, 0);
  EXPECT_EQ(mission_number(), 0);
  EXPECT_EQ(word_at(campaign(), 86), 8);
  EXPECT_FALSE(dir_.exists("cwone.exp"));
}

TEST_F(CampaignRun, BalanceFileNamedLikeTheCampaignFile) {
  // World "bal" with campaign "ance" makes the campaign file balance.cmp.
  world_.write(dir_, "bal");
  // The balance file is both the input and the output of this run. The periods must be read before
  // the campaign replaces them, which the period found at byte 100 confirms.
  ASSERT_EQ(run({"bal", "-2", "5", "ance"}).exit_code, 0);
  const std::string created = dir_.read("balance.cmp");
  EXPECT_EQ(created.substr(0, 7), "bal.dat");
  EXPECT_EQ(word_at(created, 100), kPeriods[0]);
  // By now balance.cmp holds a campaign, and a mission run has to read and update it as one.
  const RunResult mission = run({"bal", "-3", "6", "ance"});
  EXPECT_EQ(mission.exit_code, 0) << mission.console;
  EXPECT_EQ(word_at(dir_.read("balance.cmp"), 84), 1);
}

TEST_F(CampaignRun, ThreeArgumentsAreRefusedInEveryCampaignMode) {
  ASSERT_EQ(create().exit_code, 0);
  const std::vector<std::string> files = dir_.names();
  const std::string before = campaign();
  // Campaign modes need the campaign name as a fourth argument. The refusal comes before any file
  // is opened for writing, so the directory listing and the campaign stay the same.
  for (const char* mode : {"-2", "-3", "-4", "0", "7"}) {
    const RunResult result = run({"cw", mode, "5"});
    EXPECT_EQ(result.exit_code, 1) << mode;
    EXPECT_EQ(result.console, "Improper invocation") << mode;
  }
  EXPECT_EQ(dir_.names(), files);
  EXPECT_EQ(campaign(), before);
  EXPECT_EQ(dir_.read("cw.all"), "") << "the run log is not touched";
}

// A damaged campaign file ends the run before any draw and stays as it was.
struct Damage {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  size_t offset;
  std::string bytes;  // written at offset; empty: the file is cut there
  // The text expected after the file name in the console line, without its line end.
  std::string problem;
};

class DamagedCampaign : public CampaignRun, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedCampaign, EndsWithOneLineAndLeavesTheFile) {
  ASSERT_EQ(create().exit_code, 0);
  std::string bytes = campaign();
  if (GetParam().bytes.empty()) {
    bytes.resize(GetParam().offset);
  } else {
    // Replaces as many bytes as it writes, so the file keeps its length and only the value is
    // wrong.
    bytes.replace(GetParam().offset, GetParam().bytes.size(), GetParam().bytes);
  }
  dir_.write("cwone.cmp", bytes);
  // The modes that read an existing campaign; mode -2 would replace the damaged file instead.
  for (const char* mode : {"-3", "-4", "0"}) {
    const RunResult result = run({"cw", mode, "9", "one"});
    EXPECT_EQ(result.exit_code, 2) << mode;
    EXPECT_EQ(result.console,
              "Bad Campaign File Specified --> cwone.cmp: " + GetParam().problem + "\r\n")
        << mode;
    EXPECT_EQ(campaign(), bytes);
    EXPECT_FALSE(dir_.exists("missions.qvr"));
    EXPECT_EQ(dir_.read("cw.all"), "");
  }
}

// The offsets follow the header: 164 is 144 + 2 * 10, the count of list 10, and 102 is 100 + 2 *
// 1, the period of list 1. Site 7 is the first index outside a table of 7 sites. The cut at 400
// lies inside the lists, which end at 474.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedCampaign,
    testing::Values(Damage{"count_above_a_list", 144, word(200),
                           "list 0 count 200 is outside 0 to 100"},
                    Damage{"count_below_0", 164, word(-3), "list 10 count -3 is outside 0 to 100"},
                    Damage{"period_0", 102, word(0), "list 1 balance period 0 is below 1"},
                    Damage{"objective_from_another_world", 166, word(7),
                           "the objective names site 7, outside the site table of 7 sites"},
                    Damage{"entry_from_another_world", 170, word(99),
                           "list 0 entry 0 names site 99, outside the site table of 7 sites"},
                    Damage{"cut_in_the_lists", 400, "",
                           "the file is 400 bytes long, but its list counts announce 474"},
                    Damage{"cut_in_the_header", 100, "",
                           "the file is 100 bytes long, shorter than its 170-byte header"}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(CampaignRun, BadBalancePeriodLeavesTheOldCampaign) {
  ASSERT_EQ(create().exit_code, 0);
  dir_.write("cwone.exp", losses_file({{11, 11, 0}}));
  const std::string before = campaign();
  dir_.write("balance.cmp", "4\r\n0\r\n");
  const RunResult result = create("8");
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.console,
            "Bad Balance File Specified --> balance.cmp: line 2 gives the period 0, outside 1 to "
            "32767\r\n");
  EXPECT_EQ(campaign(), before);
  EXPECT_EQ(dir_.read("cwone.exp"), losses_file({{11, 11, 0}}));
}

TEST_F(CampaignRun, BlockedCreationLeavesTheOldCampaignAndItsLosses) {
  ASSERT_EQ(create().exit_code, 0);
  dir_.write("cwone.exp", losses_file({{11, 11, 0}}));
  const std::string before = campaign();
  // The new file is written beside the old one first; in a directory where
  // nothing can be created it cannot be.
  make_directory_read_only(dir_.path());
  // Run without privileges because the superuser can create files even in a read-only directory,
  // and the creation would then succeed.
  const RunResult result =
      run_program_watched(dir_.path(), {"cw", "-2", "8", "one"}, unprivileged());
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.console, "Error opening campaign file:EXITING");
  EXPECT_EQ(campaign(), before);
  EXPECT_TRUE(dir_.exists("cwone.exp"));
}

TEST_F(CampaignRun, WorldWithoutACampaignEndsBeforeWritingOne) {
  CampaignWorld without = world_;
  // Clears the kind bit that marks an objective candidate. With site 0 changed no candidate is
  // left, and creation must fail before cwone.cmp appears.
  without.sites[0].kind_bits = 0;
  without.write(dir_, "cw");
  const RunResult result = create();
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.console,
            "Bad World Specified --> cw: no campaign can be created: no objective candidate (kind "
            "bit 15) stands on a cell inside a range\r\n");
  EXPECT_FALSE(dir_.exists("cwone.cmp"));
  EXPECT_EQ(dir_.read("cw.all"), "");
}

TEST_F(CampaignRun, ExhaustedCampaignEndsAndKeepsTheFile) {
  ASSERT_EQ(create().exit_code, 0);
  // Sites 0 and 6 take no loss, so targets may still stand. The campaign counts as exhausted
  // because none of them has two more usable targets of its own group.
  std::vector<Loss> losses = losses_of_sites({1, 2, 3, 5});
  for (const MapCell& cell : world_.cells_of_site(4)) {
    losses.push_back({static_cast<uint8_t>(cell.x), static_cast<uint8_t>(cell.y), 2});
  }
  dir_.write("cwone.exp", losses_file(losses));
  expect_run_refused(
      {"cw", "-3", "9", "one"},
      "Bad Campaign File Specified --> cwone.cmp: the campaign is exhausted: no usable "
      "target is left in a range together with two more usable targets of its group\r\n");
}

TEST_F(CampaignRun, ObjectiveWithoutTargetsOfItsGroupEnds) {
  ASSERT_EQ(create().exit_code, 0);
  // Sites 1 and 2 are the objective's partners in group 1. The objective still stands, so mode -4
  // picks it and then cannot complete the mission.
  dir_.write("cwone.exp", losses_file(losses_of_sites({1, 2})));
  expect_run_refused(
      {"cw", "-4", "9", "one"},
      "Bad Campaign File Specified --> cwone.cmp: the objective, site 0 at column 10, row 10, "
      "has fewer than two usable targets of its group 1 left, so its mission can never be "
      "made\r\n");
}

TEST_F(CampaignRun, ObjectiveOutsideANewRangeFileEnds) {
  ASSERT_EQ(create().exit_code, 0);
  RangeFile smaller;
  // The new range begins at row 11, one row below the objective at row 10, so the stored objective
  // no longer lies in any range.
  smaller.set_block(smaller.add(11, 17), 10, 11, 19, 17);
  dir_.write("cw.rng", smaller.bytes());
  expect_run_refused({"cw", "-4", "9", "one"},
                     "Bad Campaign File Specified --> cwone.cmp: the objective, site 0 at column "
                     "10, row 10, lies in no range, so its mission can never be made\r\n");
  // Unlike the refusals found while the campaign is being read, this one comes after the objective
  // was chosen as primary, so the log already holds its line.
  EXPECT_EQ(dir_.read("cw.all"),
            "              pnum: 000000  stmp: 000040  x: 000010  y: 000010  "
            "Primary could not generate a base !!\r\n");
}

}  // namespace

}  // namespace mg
