#include "historical/real_mission_file.h"

#include <gtest/gtest.h>

#include "model/theatre.h"
#include "support/world_files.h"

namespace mg {

namespace {

// Fields of the packed records are compared as copies (+field): the
// assertions take their arguments by reference, which a packed field may not
// be aligned for.

// Two ranges whose home bases are map points 3 and 4.
class RealMissionFileTest : public ::testing::Test {
 protected:
  void SetUp() override { theatre_.map_point_count = 5; }

  Status read(const std::string& bytes, RealMission& mission) {
    return parse_real_mission_file(bytes, "w.rel", kRangeCount, theatre_, mission);
  }

  Status read(const std::string& bytes) {
    RealMission mission{};
    return read(bytes, mission);
  }

  static constexpr int16_t kRangeCount = 2;
  Theatre theatre_;
};

const std::vector<std::vector<MissionRecord>> kTwoGroups = {
    {mission_record(1, 3, 4), mission_record(2, 5, 6)},
    {mission_record(2, 7, 8), mission_record(1, 9, 10), mission_record(2, 255, 0)}};

TEST_F(RealMissionFileTest, ReadsTheHeaderTheSizesAndEveryRecordInFileOrder) {
  RealMission mission{};
  ASSERT_TRUE(read(real_mission_file(1, kTwoGroups) + "tail", mission).ok());
  EXPECT_EQ(+mission.header.group_count, 2);
  EXPECT_EQ(+mission.header.last_group, 1);
  EXPECT_EQ(+mission.header.record_total, 5);
  EXPECT_EQ(mission.group_sizes[0], 2);
  EXPECT_EQ(mission.group_sizes[1], 3);
  ASSERT_EQ(mission.records.size(), 5u);
  EXPECT_EQ(+mission.records[2].range_number, 2);
  EXPECT_EQ(+mission.records[4].cell_x, 255);
  EXPECT_EQ(record_before_group(mission, 1), 2);
}

TEST_F(RealMissionFileTest, RefusesTheFileCutAtEveryLength) {
  const std::string whole = real_mission_file(-1, kTwoGroups);
  for (size_t length = whole.size(); length-- > 0;) {
    const Status status = read(whole.substr(0, length));
    EXPECT_EQ(status.code(), Code::kBadData) << "cut to " << length << " bytes";
    const bool names_the_shortage =
        status.failure().message.find("too short") != std::string::npos ||
        status.failure().message.find("ends before") != std::string::npos;
    EXPECT_TRUE(names_the_shortage) << status.failure().message;
  }
}

// The most groups and the most records a file may hold load; one more is
// refused.
TEST_F(RealMissionFileTest, LoadsUpToTheFormatsLimitsAndRefusesOneMore) {
  struct Case {
    size_t groups;
    size_t group_size;
    std::string problem;  // empty when the file loads
  };
  const Case cases[] = {
      {20, 2, ""},
      {21, 2, "group count 21 is outside 0 to 20"},
      {1, 10923, ""},
      {1, 10924, "the groups hold 10924 records, more than 10923"},
  };
  for (const Case& c : cases) {
    const std::vector<std::vector<MissionRecord>> groups(
        c.groups, std::vector<MissionRecord>(c.group_size, mission_record(1, 0, 0)));
    RealMission mission{};
    const Status status = read(real_mission_file(-1, groups), mission);
    if (c.problem.empty()) {
      ASSERT_TRUE(status.ok()) << status.failure().message;
      EXPECT_EQ(+mission.header.group_count, static_cast<int>(c.groups));
      EXPECT_EQ(mission.records.size(), c.groups * c.group_size);
    } else {
      EXPECT_EQ(status.code(), Code::kBadData) << c.problem;
      EXPECT_EQ(status.failure().message, "w.rel: " + c.problem);
    }
  }
}

// A record total below the sum of the sizes narrows what the group draw can
// give: the redraw away from last_group must still be able to end.
TEST_F(RealMissionFileTest, AcceptsOnlyFilesWhoseDrawCanGiveAnotherGroup) {
  struct Case {
    std::vector<int> sizes;
    int16_t record_total;
    int16_t last_group;
    bool accepted;
  };
  const Case cases[] = {
      {{2, 2}, 4, 0, true},     {{2, 2}, 3, 0, true},    {{2, 2}, 2, 0, false},
      {{2, 2}, 2, 1, true},     {{2, 2}, 2, -1, true},   {{0, 2}, 2, 1, false},
      {{2, 0, 2}, 2, 0, false}, {{2, 0, 2}, 3, 0, true}, {{0, 0, 2}, 2, 2, false},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<MissionRecord>> groups;
    for (int size : c.sizes) groups.emplace_back(size, mission_record(1, 0, 0));
    const std::string bytes = with_word(real_mission_file(c.last_group, groups), 4, c.record_total);
    const Status status = read(bytes);
    EXPECT_EQ(status.ok(), c.accepted) << "record total " << c.record_total << ", last group "
                                       << c.last_group << ": " << status.failure().message;
    if (!c.accepted) {
      EXPECT_EQ(status.failure().message, "w.rel: no group other than last group " +
                                              std::to_string(c.last_group) + " can be drawn");
    }
  }
}

}  // namespace

}  // namespace mg
