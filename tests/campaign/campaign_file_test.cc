/*
 * Checks the campaign file from its bytes upward: creating, parsing, loading, saving, and the
 * refusals of each. The fixture encodes its own small campaign, writes it into an in-memory file
 * store under wc.cmp, and reads it back into a second state, so the two can be compared field by
 * field. Loading must come before saving, because the save works through the open file that the
 * load hands back. Refused input is checked twice over: for the message, and for the target state
 * being left as it was.
 */
#include "campaign/campaign_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.h"
#include "model/run_modes.h"

namespace mg {

namespace {

// A campaign of 3 entries in lists 0 and 2 over a table of 5 sites, and the
// files of campaign "c" of world "w".
class CampaignFileTest : public testing::Test {
 protected:
  // The balance periods run from 1 to 11, so each passes the check that refuses periods below 1,
  // and each differs from the others, which makes a period stored at the wrong offset show up.
  // List 1 stays empty between two filled lists, which tests that an empty list takes no room
  // among the entries.
  void SetUp() override {
    sites_.count = 5;
    for (int i = 0; i < 11; ++i) campaign_.balance[i] = static_cast<int16_t>(i + 1);
    campaign_.list_counts[0] = 2;
    campaign_.list_counts[2] = 1;
    campaign_.lists[0][0] = list_entry(1, 10, 20);
    campaign_.lists[0][1] = list_entry(4, 11, 20);
    campaign_.lists[2][0] = list_entry(0, 12, 21);
    campaign_.objective = list_entry(3, 30, 40);
  }

  // The entry total is written as given, so the caller must keep it equal to the sum of the list
  // counts: 2 + 1 = 3 for the campaign as set up.
  std::string encode(int16_t entry_total, uint16_t seed) const {
    return encode_campaign_file("abcdefghij.dat", entry_total, seed, campaign_);
  }
  // What the campaign file's reader makes of the bytes now in the file.
  Status parse(CampaignState& campaign) {
    // Parsing alone gives the bare problem text and its status code; load() wraps the same problem
    // into the console line that ends a run.
    return parse_campaign_file(files_.read(file_, kCampaignFileLimit).value(), file_, sites_,
                               campaign);
  }
  // The file name is built from the world and the campaign name, so "w" and "c" lead to wc.cmp,
  // and passing "x" leads to wx.cmp instead.
  Result<OpenCampaignFile> load(CampaignState& campaign, const std::string& campaign_name = "c") {
    return load_campaign_file(Invocation{"w", kModeCampaign, 0, campaign_name}, sites_, campaign,
                              files_);
  }
  // Lists what the store holds, so a test can show that a file was removed and that no extra one
  // was left behind.
  std::vector<std::string> names() const {
    std::vector<std::string> names;
    for (const auto& [name, content] : files_.files()) names.push_back(name);
    return names;
  }

  SiteTable sites_;
  CampaignState campaign_;
  MemoryFiles files_;
  const std::string file_ = "wc.cmp";
};

TEST_F(CampaignFileTest, NewFileLaysOutTheCampaign) {
  const std::string bytes = encode(3, 54321);
  // Stops the test on a wrong length, since substr throws when its start lies past the end of the
  // string. The header takes 170 bytes and each entry 4, giving 182 here.
  ASSERT_EQ(bytes.size(), 170u + 4 * 3);
  EXPECT_EQ(bytes.substr(0, 80), std::string("abcdefghij.dat") + std::string(66, '\0'));
  EXPECT_EQ(bytes.substr(80, 2), word(3));
  EXPECT_EQ(bytes.substr(82, 4), std::string(4, '\0')) << "objective_issued, mission_number";
  // 54321 does not fit a signed 16-bit number, so the seed has to be carried as unsigned.
  EXPECT_EQ(bytes.substr(86, 2), bytes_of(uint16_t{54321}));
  // The short name is the first 12 characters of the 14-character theatre name, cut without regard
  // to the extension and with no NUL after it.
  EXPECT_EQ(bytes.substr(88, 12), std::string("abcdefghij.d"));
  EXPECT_EQ(bytes.substr(100, 2), word(1));
  EXPECT_EQ(bytes.substr(120, 2), word(11));
  EXPECT_EQ(bytes.substr(122, 22), std::string(22, '\0')) << "rotation";
  // The counts take two bytes for each of the 11 lists, so list 0 is at 144 and list 2 at 144 + 2
  // * 2 = 148.
  EXPECT_EQ(bytes.substr(144, 2), word(2));
  EXPECT_EQ(bytes.substr(148, 2), word(1));
  EXPECT_EQ(bytes.substr(166, 4), bytes_of(list_entry(3, 30, 40)));
  // Entries follow each other in list order with no gap, so the single entry of list 2 comes
  // straight after the two of list 0, at 170 + 2 * 4 = 178.
  EXPECT_EQ(bytes.substr(170), bytes_of(list_entry(1, 10, 20)) + bytes_of(list_entry(4, 11, 20)) +
                                   bytes_of(list_entry(0, 12, 21)));
}

TEST_F(CampaignFileTest, ShortTheatreNameLeavesNulBytesInTheShortName) {
  const std::string bytes = encode_campaign_file("ab.dat", 3, 1, campaign_);
  EXPECT_EQ(bytes.substr(88, 12), std::string("ab.dat") + std::string(6, '\0'));
}

TEST_F(CampaignFileTest, LoadGivesBackTheCampaign) {
  files_.write("wc.cmp", encode(3, 9));
  CampaignState loaded;
  Result<OpenCampaignFile> file = load(loaded);
  ASSERT_TRUE(file.ok()) << file.failure().message;
  EXPECT_NE(file.value().file, nullptr);
  EXPECT_EQ(loaded.list_counts[0], 2);
  EXPECT_EQ(loaded.list_counts[2], 1);
  EXPECT_EQ(loaded.balance[10], 11);
  EXPECT_EQ(bytes_of(loaded.lists[0][1]), bytes_of(list_entry(4, 11, 20)));
  EXPECT_EQ(bytes_of(loaded.lists[2][0]), bytes_of(list_entry(0, 12, 21)));
  EXPECT_EQ(bytes_of(loaded.objective), bytes_of(campaign_.objective));
}

// A save rewrites the run counters alone: a file loaded and saved as it was
// keeps its bytes, and bytes past the lists are carried too.
TEST_F(CampaignFileTest, SaveRewritesOnlyTheRunCounters) {
  const struct {
    const char* name;
    // Extra bytes after the lists do not make a file bad: only a file shorter than its counts
    // announce is refused.
    std::string tail;
    bool counters_changed;
  } kCases[] = {{"saved as loaded", "", false}, {"counters changed", "tail", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string original = encode(3, 9) + c.tail;
    files_.write("wc.cmp", original);
    CampaignState state;
    Result<OpenCampaignFile> file = load(state);
    ASSERT_TRUE(file.ok()) << file.failure().message;
    std::string expected = original;
    // Without a change the expectation stays the original bytes, so the save must also reproduce
    // every field it does not rewrite.
    if (c.counters_changed) {
      state.objective_issued = 1;
      state.mission_number = 0x0203;
      state.balance[0] = 0x0405;
      // The first balance and the last rotation counter mark the two ends of the rewritten tables:
      // rotation[10] lies at 122 + 2 * 10 = 142, just before the list counts at 144.
      state.rotation[10] = 0x0607;
      // What a run changes beyond the counters stays in memory.
      state.list_counts[0] = 1;
      state.objective.site_index = -1;
      expected.replace(82, 4, word(1) + word(0x0203));
      expected.replace(100, 2, word(0x0405));
      expected.replace(142, 2, word(0x0607));
    }
    ASSERT_TRUE(save_campaign_state(state, file.value()).ok());
    EXPECT_EQ(files_.content("wc.cmp"), expected);
  }
}

TEST_F(CampaignFileTest, MissingFileIsNotFound) {
  CampaignState loaded;
  // The value 77 is a marker: a load that reset or filled the state before failing would wipe it
  // out.
  loaded.mission_number = 77;
  const Result<OpenCampaignFile> file = load(loaded);
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.failure().message, "Error opening campaign file:EXITING\r\n");
  EXPECT_EQ(loaded.mission_number, 77) << "nothing is loaded";
  EXPECT_FALSE(files_.exists("wc.cmp")) << "nothing is created";
}

// One patch to a good file: the bytes to put at an offset, and the problem text expected after the
// file name and a colon.
struct Damage {
  const char* name;
  size_t offset;
  std::string bytes;
  std::string problem;
};

class DamagedCampaignFile : public CampaignFileTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedCampaignFile, IsRefusedBeforeTheStoreChanges) {
  std::string bytes = encode(3, 9);
  // Overwrites as many bytes as it inserts, so the file keeps its 182 bytes and only the patched
  // value is wrong.
  bytes.replace(GetParam().offset, GetParam().bytes.size(), GetParam().bytes);
  files_.write("wc.cmp", bytes);
  CampaignState loaded;
  loaded.mission_number = 77;
  const Status status = parse(loaded);
  EXPECT_EQ(status.code(), Code::kBadData);
  EXPECT_EQ(status.failure().message, file_ + ": " + GetParam().problem);
  EXPECT_FALSE(load(loaded).ok()) << "no file is handed back";
  EXPECT_EQ(loaded.mission_number, 77);
  // The good file holds 2 here, so a 0 shows that the counts were not copied before the whole file
  // had been checked.
  EXPECT_EQ(loaded.list_counts[0], 0);
  EXPECT_EQ(files_.content("wc.cmp"), bytes);
}

// The count of 101 is reported as out of range although the file is also too short for it, so
// ranges are checked before the length. For the count beyond the file, one more entry makes 170 +
// 4 * 4 = 186. The site index is the first word of an entry, which puts list 0 entry 1 at 174.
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
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CampaignFileTest, StruckEntriesAndObjectiveAreAccepted) {
  // An index of -1 marks a struck target and is the one negative value allowed; -2 is refused.
  campaign_.lists[0][0].site_index = -1;
  campaign_.objective.site_index = -1;
  files_.write("wc.cmp", encode(3, 9));
  CampaignState loaded;
  ASSERT_TRUE(parse(loaded).ok());
  EXPECT_EQ(loaded.lists[0][0].site_index, -1);
  EXPECT_EQ(loaded.objective.site_index, -1);
}

TEST_F(CampaignFileTest, AFullListOf100IsAccepted) {
  campaign_.list_counts[4] = 100;
  // With 5 sites, j % 5 keeps each index inside the table, and the changing cell column tells the
  // entries apart: entry 99 names site 4 at column 99.
  for (int j = 0; j < 100; ++j) {
    campaign_.lists[4][j] = list_entry(static_cast<int16_t>(j % 5), static_cast<uint8_t>(j), 50);
  }
  files_.write("wc.cmp", encode(103, 9));
  CampaignState loaded;
  const Status status = parse(loaded);
  ASSERT_TRUE(status.ok()) << status.failure().message;
  EXPECT_EQ(loaded.list_counts[4], 100);
  EXPECT_EQ(bytes_of(loaded.lists[4][99]), bytes_of(list_entry(4, 99, 50)));
}

TEST_F(CampaignFileTest, EveryCutOfTheFileIsRefused) {
  const std::string full = encode(3, 9);
  for (size_t length = 0; length < full.size(); ++length) {
    files_.write("wc.cmp", full.substr(0, length));
    CampaignState loaded;
    const Status status = parse(loaded);
    EXPECT_EQ(status.code(), Code::kBadData) << "cut at " << length;
    // Below 170 bytes the counts cannot be relied on, so the header is reported; from there on the
    // counts are whole and announce 170 + 3 * 4 = 182.
    const std::string want = length < 170 ? "-byte header" : "list counts announce 182";
    EXPECT_NE(status.failure().message.find(want), std::string::npos) << status.failure().message;
  }
}

TEST_F(CampaignFileTest, DamagedFileEndsWithOneLine) {
  std::string bytes = encode(3, 9);
  // Puts a period of 0 in list 0, which is below the minimum of 1.
  bytes.replace(100, 2, word(0));
  files_.write("wc.cmp", bytes);
  expect_run_ends(load(campaign_).status(), "Bad Campaign File Specified --> " + file_ +
                                                ": list 0 balance period 0 is below 1\r\n");
}

// A campaign file that cannot be opened for reading and writing: missing, a
// directory, or one that may not be written.
struct Unopenable {
  const char* name;
  void (*prepare)(MemoryFiles& files);
};

class UnopenableCampaignFile : public CampaignFileTest,
                               public testing::WithParamInterface<Unopenable> {};

TEST_P(UnopenableCampaignFile, EndsWithTheOpeningMessage) {
  files_.write("wc.cmp", encode(3, 9));
  GetParam().prepare(files_);
  // wc.cmp is present and good, so the failure can come only from wx.cmp, the file each case
  // prepares.
  expect_run_ends(load(campaign_, "x").status(), "Error opening campaign file:EXITING\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnopenableCampaignFile,
    testing::Values(Unopenable{"missing", [](MemoryFiles&) {}},
                    Unopenable{"directory", [](MemoryFiles& f) { f.add_directory("wx.cmp"); }},
                    Unopenable{"read_only",
                               [](MemoryFiles& f) {
                                 f.write("wx.cmp", "x");
                                 f.make_read_only("wx.cmp");
                               }}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CampaignFileTest, CreationReplacesTheFileAndRemovesTheLosses) {
  // The old content is longer than the new 182 bytes, so a creation that wrote over it without
  // shortening the file would leave a tail of x.
  files_.write("wc.cmp", std::string(1000, 'x'));
  files_.write("wc.exp", losses_file({{1, 2, 3}}));
  const Status status =
      write_campaign_file(Invocation{"w", kModeNewCampaign, 9, "c"}, 3, campaign_, files_);
  ASSERT_TRUE(status.ok()) << status.failure().message;
  // The theatre name comes from the world name with .dat added, and the seed is the 9 of the
  // invocation.
  EXPECT_EQ(files_.content("wc.cmp"), encode_campaign_file("w.dat", 3, 9, campaign_));
  EXPECT_EQ(names(), std::vector<std::string>{"wc.cmp"});
}

TEST_F(CampaignFileTest, FailedCreationKeepsTheOldCampaignAndItsLosses) {
  files_.write("wc.cmp", "old campaign");
  files_.write("wc.exp", "old losses");
  files_.fail_writes_after(0);  // no room for the new file
  // A failed creation must leave the losses in place too, as they belong to the old campaign that
  // is still there. Its message has no line end, unlike the one for a failed load.
  expect_run_ends(
      write_campaign_file(Invocation{"w", kModeNewCampaign, 9, "c"}, 3, campaign_, files_),
      "Error opening campaign file:EXITING");
  EXPECT_EQ(files_.content("wc.cmp"), "old campaign");
  EXPECT_EQ(files_.content("wc.exp"), "old losses");
}

}  // namespace

}  // namespace mg
