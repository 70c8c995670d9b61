/*
 * Checks how recorded losses strike targets from a campaign. A loss names a cell and an element
 * number; an entry or the objective is struck when it lies at that cell and its site has the
 * element whose id is the number plus one. Most checks reduce the campaign to a short string of
 * marks, so one comparison shows both what was struck and what was left. The file tests put the
 * same records through the losses file, including short and miscounted ones.
 */
#include "campaign/losses_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory_files.h"
#include "support/campaign_world.h"
#include "world/world_files.h"

namespace mg {

namespace {

// Site 0 has elements 5 and 7; site 1 has 7; site 2 all ten, 1 to 10;
// site 3 has 4 after a 0 that ends its list.
class LossesTest : public testing::Test {
 protected:
  // Sites recur in several entries at different cells, so a match on the site or on the cell alone
  // gives a wrong result. Site 0, for one, stands at (1, 1), at (4, 4) and as the objective at (5,
  // 5).
  void SetUp() override {
    sites_ =
        site_table({with_elements(make_site(40, 1), {5, 7}), with_elements(make_site(41, 1), {7}),
                    with_elements(make_site(42, 1), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                    with_elements(make_site(43, 1), {0, 4})});
    store_lists({{list_entry(0, 1, 1), list_entry(1, 1, 1), list_entry(2, 2, 2)},
                 {},
                 {list_entry(3, 3, 3), list_entry(0, 4, 4), list_entry(1, 1, 1)}},
                campaign_);
    campaign_.objective = list_entry(0, 5, 5);
  }

  void apply(const LossRecord& loss) { apply_loss(loss, sites_, campaign_); }
  // Applies the losses file of campaign "c" of world "w".
  void apply_file(FileStore& files) {
    // A failed ASSERT leaves only this helper, so the calling test would still go on to its own
    // comparison. A missing file also counts as success here.
    ASSERT_TRUE(apply_losses(files, losses_file_name("w", "c"), sites_, campaign_).ok());
  }

  // 'x' for a struck entry, '.' for a usable one; the objective last.
  std::string strikes() const {
    // Covers lists 0 and 2, the two that are filled. "xx. ..x ." means entries 0 and 1 of list 0
    // and entry 2 of list 2 are struck, and the objective is not.
    std::string marks;
    for (int i : {0, 2}) {
      for (int j = 0; j < campaign_.list_counts[i]; ++j) {
        marks += campaign_.lists[i][j].site_index < 0 ? 'x' : '.';
      }
      marks += ' ';
    }
    return marks + (campaign_.objective.site_index < 0 ? 'x' : '.');
  }

  SiteTable sites_;
  CampaignState campaign_;
};

struct LossCase {
  const char* name;
  std::vector<Loss> losses;
  std::string strikes;
};

class LossMatching : public LossesTest, public testing::WithParamInterface<LossCase> {};

TEST_P(LossMatching, StrikesByCellAndElement) {
  for (const Loss& loss : GetParam().losses) {
    LossRecord record{};
    record.cell_x = loss.x;
    record.cell_y = loss.y;
    record.element_number = loss.element_number;
    apply(record);
  }
  EXPECT_EQ(strikes(), GetParam().strikes);
}

// Number 6 at (1, 1) means id 7, which sites 0 and 1 both have, so all three entries there go;
// number 4 means id 5 and takes site 0 alone. Number -1 gives id 0, which ends an element list and
// so must not match. Number 3 gives id 4, which site 3 has only behind that end.
INSTANTIATE_TEST_SUITE_P(
    Records, LossMatching,
    testing::Values(
        LossCase{"nothing", {}, "... ... ."},
        LossCase{"every_entry_at_the_cell_with_the_element", {{1, 1, 6}}, "xx. ..x ."},
        LossCase{"only_the_sites_with_the_element", {{1, 1, 4}}, "x.. ... ."},
        LossCase{"element_of_no_site_at_the_cell", {{1, 1, 0}}, "... ... ."},
        LossCase{"site_with_the_element_at_another_cell", {{3, 3, 6}}, "... ... ."},
        LossCase{"tenth_element_is_compared", {{2, 2, 9}}, "..x ... ."},
        LossCase{"nothing_past_the_tenth", {{2, 2, 10}}, "... ... ."},
        LossCase{"scan_stops_at_id_0", {{3, 3, 3}}, "... ... ."},
        LossCase{"element_number_minus_1_never_matches", {{3, 3, -1}}, "... ... ."},
        LossCase{"second_record_passes_over_struck_entries", {{1, 1, 4}, {1, 1, 6}}, "xx. ..x ."},
        LossCase{"objective_struck", {{5, 5, 4}}, "... ... x"},
        LossCase{"objective_site_elsewhere_leaves_it", {{4, 4, 4}}, "... .x. ."}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LossesTest, ObjectiveStruckOnceStaysStruck) {
  LossRecord record{5, 5, 4, {}};
  // The second pass meets an objective whose site index is already -1, which must be left as it
  // is.
  apply(record);
  apply(record);
  EXPECT_EQ(campaign_.objective.site_index, -1);
  EXPECT_EQ(campaign_.objective.cell_x, 5);
}

TEST_F(LossesTest, ElementNumberWrapsAtSixteenBits) {
  // 32767 + 1 wraps to -32768 in sixteen bits, so the id is set to that value. It is placed
  // second, after id 7, and a negative id must not end the scan as 0 does.
  sites_[1].elements[1].element_id = -32768;
  apply(LossRecord{1, 1, 32767, {}});
  EXPECT_EQ(strikes(), ".x. ..x .");
}

struct FileCase {
  const char* name;
  std::string bytes;
  std::string strikes;
};

class LossesFile : public LossesTest, public testing::WithParamInterface<FileCase> {};

TEST_P(LossesFile, AppliesTheRecordsPresent) {
  MemoryFiles files({{"wc.exp", GetParam().bytes}});
  apply_file(files);
  EXPECT_EQ(strikes(), GetParam().strikes);
  EXPECT_EQ(files.files(), MemoryFiles::Contents({{"wc.exp", GetParam().bytes}}))
      << "the file is only read";
}

// The first record strikes list 0 entry 0 through id 5, the second the objective through id 7, so
// the marks tell which of the two was applied.
const std::string kTwoLosses = losses_file({{1, 1, 4}, {5, 5, 6}});

// The number of records applied is the smaller of the count and the whole records present. The
// count of 40000 would be negative as a signed 16-bit number, yet the one record present still
// applies. Cutting a single byte off the last record drops that record and keeps the first.
INSTANTIATE_TEST_SUITE_P(
    Files, LossesFile,
    testing::Values(
        FileCase{"empty_file", "", "... ... ."},
        FileCase{"count_cut_short", std::string(1, '\x02'), "... ... ."},
        FileCase{"count_0", losses_file({{1, 1, 4}}, 0), "... ... ."},
        FileCase{"two_records", kTwoLosses, "x.. ... x"},
        FileCase{"count_below_the_records", losses_file({{1, 1, 4}, {5, 5, 6}}, 1), "x.. ... ."},
        FileCase{"count_above_the_records", losses_file({{1, 1, 4}}, 40000), "x.. ... ."},
        FileCase{"last_record_cut_short", kTwoLosses.substr(0, kTwoLosses.size() - 1),
                 "x.. ... ."}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LossesTest, MissingFileStrikesNothing) {
  MemoryFiles files;
  apply_file(files);
  EXPECT_EQ(strikes(), "... ... .");
}

}  // namespace

}  // namespace mg
