#include "campaign/campaign_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "driver/world_store.h"
#include "support/campaign_world.h"
#include "support/fatal_trap.h"

namespace {

// A campaign of 3 entries in lists 0 and 2 over a table of 5 sites.
class CampaignFileTest : public testing::Test {
 protected:
  void SetUp() override {
    reset_world_store();
    world.site_count = 5;
    std::strcpy(world.text_buffer, "abcdefghij.dat");
    for (int i = 0; i < 11; ++i) world.balance[i] = static_cast<int16_t>(i + 1);
    world.list_counts[0] = 2;
    world.list_counts[2] = 1;
    world.campaign_lists[0][0] = list_entry(1, 10, 20);
    world.campaign_lists[0][1] = list_entry(4, 11, 20);
    world.campaign_lists[2][0] = list_entry(0, 12, 21);
    world.objective = list_entry(3, 30, 40);
    file_ = dir_.file("wc.cmp");
  }

  TempDir dir_;
  std::string file_;
};

TEST_F(CampaignFileTest, NewFileLaysOutTheCampaign) {
  const std::string bytes = encode_campaign_file(3, 54321);
  ASSERT_EQ(bytes.size(), 170u + 4 * 3);
  EXPECT_EQ(bytes.substr(0, 80), std::string("abcdefghij.dat") + std::string(66, '\0'));
  EXPECT_EQ(bytes.substr(80, 2), word(3));
  EXPECT_EQ(bytes.substr(82, 4), std::string(4, '\0')) << "objective_issued, mission_number";
  EXPECT_EQ(bytes.substr(86, 2), bytes_of(uint16_t{54321}));
  EXPECT_EQ(bytes.substr(88, 12), std::string("abcdefghij.d"));
  EXPECT_EQ(bytes.substr(100, 2), word(1));
  EXPECT_EQ(bytes.substr(120, 2), word(11));
  EXPECT_EQ(bytes.substr(122, 22), std::string(22, '\0')) << "rotation";
  EXPECT_EQ(bytes.substr(144, 2), word(2));
  EXPECT_EQ(bytes.substr(148, 2), word(1));
  EXPECT_EQ(bytes.substr(166, 4), bytes_of(list_entry(3, 30, 40)));
  EXPECT_EQ(bytes.substr(170), bytes_of(list_entry(1, 10, 20)) + bytes_of(list_entry(4, 11, 20)) +
                                   bytes_of(list_entry(0, 12, 21)));
}

TEST_F(CampaignFileTest, ShortTheatreNameLeavesNulBytesInTheShortName) {
  std::memset(world.text_buffer, 0, sizeof world.text_buffer);
  std::strcpy(world.text_buffer, "ab.dat");
  const std::string bytes = encode_campaign_file(3, 1);
  EXPECT_EQ(bytes.substr(88, 12), std::string("ab.dat") + std::string(6, '\0'));
}

TEST_F(CampaignFileTest, LoadGivesBackTheCampaign) {
  dir_.write("wc.cmp", encode_campaign_file(3, 9));
  const ListEntry objective = world.objective;
  reset_world_store();
  world.site_count = 5;
  BinaryFile file;
  const LoadStatus status = read_campaign_file(file_, file);
  ASSERT_EQ(status.kind, LoadStatus::kOk) << status.problem;
  EXPECT_TRUE(file.is_open());
  EXPECT_EQ(world.list_counts[0], 2);
  EXPECT_EQ(world.list_counts[2], 1);
  EXPECT_EQ(world.balance[10], 11);
  EXPECT_EQ(bytes_of(world.campaign_lists[0][1]), bytes_of(list_entry(4, 11, 20)));
  EXPECT_EQ(bytes_of(world.campaign_lists[2][0]), bytes_of(list_entry(0, 12, 21)));
  EXPECT_EQ(bytes_of(world.objective), bytes_of(objective));
}

TEST_F(CampaignFileTest, SaveRewritesOnlyTheRunCounters) {
  std::string original = encode_campaign_file(3, 9);
  original += "tail";  // bytes past the lists are carried too
  dir_.write("wc.cmp", original);
  BinaryFile file;
  ASSERT_EQ(read_campaign_file(file_, file).kind, LoadStatus::kOk);
  world.objective_issued = 1;
  world.mission_number = 0x0203;
  world.balance[0] = 0x0405;
  world.rotation[10] = 0x0607;
  // What a run changes beyond the counters stays in memory.
  world.list_counts[0] = 1;
  world.objective.site_index = -1;
  save_campaign_state(file);
  file.close();

  std::string expected = original;
  expected.replace(82, 4, word(1) + word(0x0203));
  expected.replace(100, 2, word(0x0405));
  expected.replace(142, 2, word(0x0607));
  EXPECT_EQ(dir_.read("wc.cmp"), expected);
}

TEST_F(CampaignFileTest, LoadThenSaveWritesTheSameBytes) {
  const std::string original = encode_campaign_file(3, 9);
  dir_.write("wc.cmp", original);
  BinaryFile file;
  ASSERT_EQ(read_campaign_file(file_, file).kind, LoadStatus::kOk);
  save_campaign_state(file);
  file.close();
  EXPECT_EQ(dir_.read("wc.cmp"), original);
}

TEST_F(CampaignFileTest, MissingFileIsNotFound) {
  BinaryFile file;
  EXPECT_EQ(read_campaign_file(file_, file).kind, LoadStatus::kNotFound);
  EXPECT_FALSE(file.is_open());
}

struct Damage {
  const char* name;
  size_t offset;
  std::string bytes;
  std::string problem;
};

class DamagedCampaignFile : public CampaignFileTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedCampaignFile, IsRefusedBeforeTheStoreChanges) {
  std::string bytes = encode_campaign_file(3, 9);
  bytes.replace(GetParam().offset, GetParam().bytes.size(), GetParam().bytes);
  dir_.write("wc.cmp", bytes);
  reset_world_store();
  world.site_count = 5;
  world.mission_number = 77;
  BinaryFile file;
  const LoadStatus status = read_campaign_file(file_, file);
  EXPECT_EQ(status.kind, LoadStatus::kBad);
  EXPECT_EQ(status.problem, file_ + ": " + GetParam().problem);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(world.mission_number, 77);
  EXPECT_EQ(world.list_counts[0], 0);
  EXPECT_EQ(dir_.read("wc.cmp"), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, DamagedCampaignFile,
    testing::Values(Damage{"count_above_a_list", 144 + 2 * 4, word(101),
                           "list 4 count 101 is outside 0 to 100"},
                    Damage{"negative_count", 144, word(-1), "list 0 count -1 is outside 0 to 100"},
                    Damage{"count_beyond_the_file", 144 + 2 * 10, word(1),
                           "the file is 182 bytes long, but its list counts announce 186"},
                    Damage{"zero_period", 100 + 2 * 3, word(0),
                           "list 3 balance period 0 is below 1"},
                    Damage{"negative_period", 100, word(-5), "list 0 balance period -5 is below 1"},
                    Damage{"objective_past_the_sites", 166, word(5),
                           "the objective names site 5, outside the site table of 5 sites"},
                    Damage{"objective_below_struck", 166, word(-2),
                           "the objective names site -2, outside the site table of 5 sites"},
                    Damage{"entry_past_the_sites", 174, word(300),
                           "list 0 entry 1 names site 300, outside the site table of 5 sites"},
                    Damage{"entry_below_struck", 178, word(-32768),
                           "list 2 entry 0 names site -32768, outside the site table of 5 sites"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CampaignFileTest, StruckEntriesAndObjectiveAreAccepted) {
  world.campaign_lists[0][0].site_index = -1;
  world.objective.site_index = -1;
  dir_.write("wc.cmp", encode_campaign_file(3, 9));
  BinaryFile file;
  ASSERT_EQ(read_campaign_file(file_, file).kind, LoadStatus::kOk);
  EXPECT_EQ(world.campaign_lists[0][0].site_index, -1);
  EXPECT_EQ(world.objective.site_index, -1);
}

TEST_F(CampaignFileTest, EveryCutOfTheFileIsRefused) {
  const std::string full = encode_campaign_file(3, 9);
  for (size_t length = 0; length < full.size(); ++length) {
    dir_.write("wc.cmp", full.substr(0, length));
    BinaryFile file;
    const LoadStatus status = read_campaign_file(file_, file);
    EXPECT_EQ(status.kind, LoadStatus::kBad) << "cut at " << length;
    const std::string want = length < 170 ? "-byte header" : "list counts announce 182";
    EXPECT_NE(status.problem.find(want), std::string::npos) << status.problem;
  }
}

TEST_F(CampaignFileTest, DamagedFileEndsWithOneLine) {
  std::string bytes = encode_campaign_file(3, 9);
  bytes.replace(100, 2, word(0));
  dir_.write("wc.cmp", bytes);
  const std::string world_name = dir_.file("w");
  const FatalOutcome outcome = run_until_fatal([&] { load_campaign_file(world_name, "c"); });
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.console, "Bad Campaign File Specified --> " + file_ +
                                 ": list 0 balance period 0 is below 1\r\n");
}

TEST_F(CampaignFileTest, UnopenableFileEndsWithTheOpeningMessage) {
  const std::string world_name = dir_.file("w");
  const FatalOutcome outcome = run_until_fatal([&] { load_campaign_file(world_name, "x"); });
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.console, "Error opening campaign file:EXITING\r\n");
}

TEST_F(CampaignFileTest, CreationReplacesTheFileAndRemovesTheLosses) {
  dir_.write("wc.cmp", std::string(1000, 'x'));
  dir_.write("wc.exp", losses_file({{1, 2, 3}}));
  write_campaign_file(dir_.file("w"), "c", 3, 9);
  EXPECT_EQ(dir_.read("wc.cmp"), encode_campaign_file(3, 9));
  EXPECT_EQ(dir_.names(), std::vector<std::string>{"wc.cmp"});
}

TEST_F(CampaignFileTest, FailedCreationKeepsTheOldCampaignAndItsLosses) {
  dir_.write("wc.cmp", "old campaign");
  dir_.write("wc.exp", "old losses");
  std::filesystem::create_directory(dir_.file("wc.cmp.tmp"));
  const FatalOutcome outcome =
      run_until_fatal([&] { write_campaign_file(dir_.file("w"), "c", 3, 9); });
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.console, "Error opening campaign file:EXITING");
  EXPECT_EQ(dir_.read("wc.cmp"), "old campaign");
  EXPECT_EQ(dir_.read("wc.exp"), "old losses");
}

}  // namespace
