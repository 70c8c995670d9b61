// Historical runs (mode -5) of the real binary on small worlds written in code.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/world_files.h"

namespace mg {

namespace {

// Fields of the packed records are compared as copies (+field): the
// assertions take their arguments by reference, which a packed field may not
// be aligned for.

// Sites sorted by stmp: 0 has code 40 (group 1); 1 to 3 code 50 (group 2);
// 4 and 5 code 60 (group 3); 6 code 200 (group 1), which no map byte matches.
std::vector<Site> historical_sites() {
  const uint8_t codes[] = {40, 50, 50, 50, 60, 60, 200};
  const uint8_t groups[] = {1, 2, 2, 2, 3, 3, 1};
  std::vector<Site> sites;
  for (int i = 0; i < 7; ++i) {
    Site site = make_site(codes[i], groups[i]);
    site.offset_x = static_cast<int16_t>(100 * i);
    site.offset_y = static_cast<int16_t>(10 * i);
    sites.push_back(site);
  }
  return sites;
}

// Cell (10, 10) shows code 60, (20, 20) code 50, (50, 50) code 40; (30, 30)
// is terrain 0 and (40, 40) the byte 200.
std::string historical_map() {
  return MapFile().set(10, 10, 60).set(20, 20, 50).set(50, 50, 40).set(40, 40, 200).bytes();
}

// Two ranges: range 0's home base is map point 3, range 1's map point 4.
const std::vector<MapPoint> kMapPoints = {map_point(0, 0), map_point(0, 0), map_point(0, 0),
                                          map_point(100, 200), map_point(300, 400)};

// The theatre's initial waypoints and slots, which a record on terrain keeps.
const Waypoint kInitialWaypoints[4] = {
    {1, 2, 3, 4}, {11, 12, 1300, 1400}, {21, 22, 2300, 2400}, {31, 32, 3300, 3400}};
const TargetSlot kInitialSlots[2] = {{7, 0, 0, 500, 600}, {8, 0, 0, 700, 800}};

std::string historical_theatre(const std::vector<MapPoint>& points = kMapPoints,
                               const TargetSlot (&slots)[2] = kInitialSlots) {
  return theatre_file(points, kInitialWaypoints, slots);
}

std::string two_ranges() {
  RangeFile ranges;
  ranges.add(0, 0);
  ranges.add(1, 1);
  return ranges.bytes();
}

// With seed 1 the draws are 41, 18467, 6334, 26500, 19169, 15724, 11478,
// 29358. Group 0 holds records 0 and 1, group 1 records 2 to 4.
const MissionRecord kR0 = mission_record(1, 20, 20);
const MissionRecord kR1 = mission_record(2, 10, 10);
const MissionRecord kR2 = mission_record(1, 50, 50);
const MissionRecord kR3 = mission_record(1, 20, 20);
const MissionRecord kR4 = mission_record(2, 10, 10);
const std::vector<std::vector<MissionRecord>> kSeedOneGroups = {{kR0, kR1}, {kR2, kR3, kR4}};

struct MissionView {
  std::string bytes;
  template <typename T>
  T at(size_t offset) const {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }
  Waypoint waypoint(int k) const { return at<Waypoint>(100 + 12 * k); }
  TargetSlot slot(int k) const { return at<TargetSlot>(148 + 14 * k); }
  Site site(int k) const { return at<Site>(190 + 158 * k); }
};

int16_t word_at(const std::string& bytes, size_t offset) {
  int16_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

bool same_position(const Waypoint& a, const Waypoint& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class HistoricalRun : public ::testing::Test {
 protected:
  void write_world(const std::string& rel, const std::vector<MapPoint>& points = kMapPoints,
                   const TargetSlot (&slots)[2] = kInitialSlots) {
    dir_.write("w.dat", historical_theatre(points, slots));
    dir_.write("w.wld", historical_map());
    dir_.write("w.mis", site_file(historical_sites()));
    dir_.write("w.rng", two_ranges());
    dir_.write("w.rel", rel);
    dir_.write("ds.sav", "");
  }

  RunResult run(int seed) { return run_missiongen(dir_.path(), {"w", "-5", std::to_string(seed)}); }

  // A run that must complete, and the mission it wrote.
  MissionView completed_run(int seed) {
    const RunResult result = run(seed);
    EXPECT_EQ(result.exit_code, 0) << result.console;
    EXPECT_EQ(result.console, "");
    return MissionView{dir_.read("missions.qvr")};
  }

  int16_t last_group() const { return word_at(dir_.read("w.rel"), 2); }

  TempDir dir_;
};

TEST_F(HistoricalRun, SuccessiveRunsNeverShareAGroup) {
  // Each group's records stand on the cells of one tile code: 40, 50, 60.
  const MissionRecord on40 = mission_record(1, 50, 50);
  const MissionRecord on50 = mission_record(2, 20, 20);
  const MissionRecord on60 = mission_record(1, 10, 10);
  write_world(real_mission_file(-1, {{on40, on40}, {on50, on50, on50}, {on60, on60, on60, on60}}));
  int16_t previous = -1;
  for (int seed = 1; seed <= 30; ++seed) {
    const MissionView mission = completed_run(seed);
    const int16_t group = last_group();
    EXPECT_NE(group, previous) << "seed " << seed;
    EXPECT_EQ(+mission.site(0).stmp, 40 + 10 * group) << "seed " << seed;
    previous = group;
  }
}

TEST_F(HistoricalRun, TakesTheFirstGroupDrawnUnlessItIsTheLastGroup) {
  struct Case {
    int16_t last_group;
    int16_t group;
    int16_t primary_site;
  };
  // Draw 41 gives remainder 1 of 5: group 0, whose records 1 and 0 follow
  // from draws 18467 and 6334. After group 0, draw 18467 gives group 1 and
  // the records 1 (6334) and, redrawn from 1 (26500), 2 (19169): kR3 on code
  // 50 with draw 15724 and kR4.
  for (const Case& c : {Case{-1, 0, 4}, Case{7, 0, 4}, Case{1, 0, 4}, Case{0, 1, 2}}) {
    write_world(real_mission_file(c.last_group, kSeedOneGroups));
    const MissionView mission = completed_run(1);
    EXPECT_EQ(last_group(), c.group) << "last group " << c.last_group;
    EXPECT_EQ(+mission.slot(0).site_index, c.primary_site) << "last group " << c.last_group;
  }
}

TEST_F(HistoricalRun, SecondRecordGivesSecondaryAndTertiaryWithTheirOwnSiteDraws) {
  write_world(real_mission_file(-1, kSeedOneGroups));
  const MissionView mission = completed_run(1);
  // Record kR1 (code 60, draw 26500 % 2 = 0) is the primary; kR0 (code 50)
  // gives the secondary with 19169 % 3 = 2 and the tertiary with 15724 % 3 = 1.
  const TargetSlot primary = mission.slot(0);
  EXPECT_EQ(+primary.site_index, 4);
  EXPECT_EQ(+primary.fine_x, 10 * 4096 + 400);
  EXPECT_EQ(+primary.fine_y, 10 * 4096 + 40);
  const TargetSlot secondary = mission.slot(1);
  const TargetSlot tertiary = mission.slot(2);
  EXPECT_EQ(+secondary.site_index, 3);
  EXPECT_EQ(+tertiary.site_index, 2);
  EXPECT_EQ(+secondary.fine_x, 20 * 4096 + 300);
  EXPECT_EQ(+secondary.fine_y, 20 * 4096 + 30);
  EXPECT_EQ(+tertiary.fine_x, 20 * 4096 + 200);
  EXPECT_EQ(+tertiary.fine_y, 20 * 4096 + 20);
  EXPECT_EQ(+tertiary.tag, 0);
  EXPECT_EQ(+tertiary.base_index, 0);
  EXPECT_EQ(+mission.waypoint(1).fine_x, +primary.fine_x);
  EXPECT_EQ(+mission.waypoint(2).fine_x, +secondary.fine_x);
  EXPECT_EQ(+mission.waypoint(2).x, (secondary.fine_x + 16) >> 5);
  EXPECT_EQ(+mission.waypoint(2).y, (secondary.fine_y + 16) >> 5);
  EXPECT_EQ(+mission.site(2).stmp, 50);
  EXPECT_EQ(+mission.site(2).mark_bits, 0x6000);
}

TEST_F(HistoricalRun, HomeBaseFollowsTheFirstRecord) {
  write_world(real_mission_file(-1, kSeedOneGroups));
  const MissionView mission = completed_run(1);
  // The primary kR1 names range 2, the secondary kR0 range 1.
  EXPECT_EQ(+mission.slot(0).base_index, 4);
  EXPECT_EQ(+mission.slot(1).base_index, 4);
  const Waypoint base{300, 400, 300 * 32, 400 * 32};
  EXPECT_TRUE(same_position(mission.waypoint(0), base));
  EXPECT_TRUE(same_position(mission.waypoint(3), base));
}

TEST_F(HistoricalRun, RunLogHoldsTheReportAndTheSeedOnly) {
  write_world(real_mission_file(-1, kSeedOneGroups));
  completed_run(1);
  EXPECT_EQ(dir_.read("w.all"),
            "base: 000005  "
            "pnum: 000004  stmp: 000060  x: 000010  y: 000010  "
            "snum: 000003  stmp: 000050  x: 000020  y: 000020  "
            "tnum: 000002  stmp: 000050  x: 000020  y: 000020  "
            "seed: 000001\r\n");
}

TEST_F(HistoricalRun, RecordOnAnUnknownCodeKeepsItsSlotAndDrawsNothing) {
  // Terrain 0, and the byte 200 although a site has stmp 200.
  for (const MissionRecord unknown : {mission_record(2, 30, 30), mission_record(2, 40, 40)}) {
    write_world(real_mission_file(-1, {{kR0, unknown}, {kR2, kR3, kR4}}));
    const MissionView mission = completed_run(1);
    SCOPED_TRACE("cell " + std::to_string(unknown.cell_x));
    // The primary keeps the theatre's slot and waypoint; only the home base
    // is written into the slot.
    TargetSlot expected_primary = kInitialSlots[0];
    expected_primary.base_index = 4;
    const TargetSlot primary = mission.slot(0);
    EXPECT_EQ(std::memcmp(&primary, &expected_primary, sizeof primary), 0);
    EXPECT_TRUE(same_position(mission.waypoint(1), kInitialWaypoints[1]));
    // The secondary takes the draw the primary did not: 26500 % 3 = 1, then
    // 19169 % 3 = 2 for the tertiary.
    EXPECT_EQ(+mission.slot(1).site_index, 2);
    EXPECT_EQ(+mission.slot(2).site_index, 3);
  }
}

TEST_F(HistoricalRun, RewritesOnlyTheLastGroupWord) {
  const std::string before = real_mission_file(-1, kSeedOneGroups) + "trailing bytes";
  write_world(before);
  completed_run(1);
  const std::string after = dir_.read("w.rel");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(word_at(after, 2), 0);
  EXPECT_EQ(after.substr(0, 2), before.substr(0, 2));
  EXPECT_EQ(after.substr(4), before.substr(4));
}

TEST_F(HistoricalRun, RestoresDsWldFromDsSavWhateverItsLength) {
  for (size_t length : {0, 1, 16383, 16384, 16385, 50000}) {
    write_world(real_mission_file(-1, kSeedOneGroups));
    std::string saved(length, '\0');
    for (size_t i = 0; i < length; ++i) saved[i] = static_cast<char>(i * 7 + i / 256);
    dir_.write("ds.sav", saved);
    dir_.write("ds.wld", std::string(70000, 'x'));
    completed_run(1);
    EXPECT_EQ(dir_.read("ds.wld"), saved) << "length " << length;
  }
}

TEST_F(HistoricalRun, RestoreFailureEndsTheRunBeforeAnyWorldFile) {
  struct Case {
    const char* what;
    void (*spoil)(const TempDir&);
    const char* console;
  };
  const Case cases[] = {
      {"ds.sav missing", [](const TempDir& dir) { std::remove(dir.file("ds.sav").c_str()); },
       "Could not ds.sav:EXITING\r\n"},
      {"ds.wld a directory",
       [](const TempDir& dir) { std::filesystem::create_directory(dir.file("ds.wld")); },
       "Could not ds.wld:EXITING\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string rel = real_mission_file(-1, kSeedOneGroups);
    write_world(rel);
    c.spoil(dir_);
    const RunResult result = run(1);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.console, c.console);
    EXPECT_EQ(dir_.read("w.rel"), rel);
    EXPECT_FALSE(dir_.exists("w.all"));
    EXPECT_FALSE(dir_.exists("missions.qvr"));
    rmdir(dir_.file("ds.wld").c_str());
  }
}

// A slot the records leave as the theatre data gives it, naming no site of
// the table, is refused by the mission writer; a run that delivers no
// mission does not move the file on to another group. The table holds 7
// sites: entries 7 to 99 were never loaded, so a slot naming one names no
// site, though it lies inside the table's capacity.
TEST_F(HistoricalRun, SlotLeftNamingNoSiteIsRefusedByTheMissionWriter) {
  const MissionRecord terrain = mission_record(1, 30, 30);
  const struct {
    int slot;
    int16_t site;
    std::vector<std::vector<MissionRecord>> groups;
  } kCases[] = {
      {0, 150, {{kR0, mission_record(2, 30, 30)}, {kR2, kR3, kR4}}},
      {1, 7, {{terrain, terrain}, {terrain, terrain}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot));
    TargetSlot slots[2] = {kInitialSlots[0], kInitialSlots[1]};
    slots[c.slot].site_index = c.site;
    const std::string rel = real_mission_file(-1, c.groups);
    write_world(rel, kMapPoints, slots);
    const RunResult result = run(1);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.console, "missions.qvr not written: target slot " + std::to_string(c.slot) +
                                  " names site " + std::to_string(c.site) +
                                  ", outside the site table\r\n");
    EXPECT_FALSE(dir_.exists("missions.qvr"));
    EXPECT_EQ(dir_.read("w.rel"), rel);
  }
}

struct BadFileCase {
  const char* what;
  std::string rel;
  std::string problem;
  std::vector<MapPoint> points = kMapPoints;
};

// Record k starts at offset 10 + 6k in the two-group file.
std::vector<BadFileCase> bad_file_cases() {
  const std::string good = real_mission_file(-1, kSeedOneGroups);
  return {
      {"too many groups", with_word(good, 0, 21), "group count 21 is outside 0 to 20"},
      {"negative group count", with_word(good, 0, -1), "group count -1 is outside 0 to 20"},
      {"negative group size", with_word(good, 8, -3), "group 1 has a negative size -3"},
      {"too many records", with_word(with_word(good, 6, 5462), 8, 5462),
       "the groups hold 10924 records, more than 10923"},
      {"record total 0", with_word(good, 4, 0),
       "record total 0 is outside 1 to 5, the sum of the group sizes"},
      {"record total above the sizes", with_word(good, 4, 6),
       "record total 6 is outside 1 to 5, the sum of the group sizes"},
      {"single record", real_mission_file(-1, {{kR0, kR1}, {kR2}}),
       "group 1 holds a single record"},
      {"only the last group holds records", real_mission_file(0, {{kR0, kR1}, {}}),
       "no group other than last group 0 can be drawn"},
      {"record total reaches only the last group",
       with_word(real_mission_file(0, kSeedOneGroups), 4, 2),
       "no group other than last group 0 can be drawn"},
      {"range 0", with_word(good, 10 + 18, 0), "record 3 names range 0, outside 1 to 2"},
      {"range past the range file", with_word(good, 10 + 18, 3),
       "record 3 names range 3, outside 1 to 2"},
      {"column 256", with_word(good, 10 + 24 + 2, 256),
       "record 4 has cell (256, 10), outside 0 to 255"},
      {"row -1", with_word(good, 10 + 4, -1), "record 0 has cell (20, -1), outside 0 to 255"},
      {"header cut", good.substr(0, 5), "the file is too short to hold its header"},
      {"size table cut", good.substr(0, 8), "the file ends before its 2 group sizes"},
      {"last record cut", good.substr(0, good.size() - 1), "the file ends before its 5 records"},
      {"home base before the map points",
       good,
       "record 0 names range 1, whose home base would be map point -1, outside the theatre's map "
       "point count of 1",
       {map_point(0, 0)}},
  };
}

TEST_F(HistoricalRun, RefusesAMalformedFileBeforeAnyChange) {
  for (const BadFileCase& c : bad_file_cases()) {
    SCOPED_TRACE(c.what);
    write_world(c.rel, c.points);
    const RunResult result = run(1);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.console, "Bad Real Mission File Specified --> w.rel: " + c.problem + "\r\n");
    EXPECT_EQ(dir_.read("w.rel"), c.rel);
    EXPECT_FALSE(dir_.exists("missions.qvr"));
    EXPECT_EQ(dir_.read("w.all"), "");
  }
}

TEST_F(HistoricalRun, UnopenableFileEndsTheRunWithItsMessage) {
  struct Case {
    const char* what;
    void (*spoil)(const TempDir&);
  };
  const Case cases[] = {
      {"missing", [](const TempDir& dir) { std::remove(dir.file("w.rel").c_str()); }},
      {"a directory",
       [](const TempDir& dir) {
         std::remove(dir.file("w.rel").c_str());
         std::filesystem::create_directory(dir.file("w.rel"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_world(real_mission_file(-1, kSeedOneGroups));
    c.spoil(dir_);
    const RunResult result = run(1);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.console, "Could not open real mission file:EXITING\r\n");
    EXPECT_FALSE(dir_.exists("missions.qvr"));
    EXPECT_TRUE(dir_.exists("w.all"));
    EXPECT_EQ(dir_.read("w.all"), "");
    rmdir(dir_.file("w.rel").c_str());
  }
}

// Permission bits do not stop root, so the run is unprivileged (see
// support/run_binary.h).
TEST_F(HistoricalRun, ReadOnlyFileIsNotOpened) {
  const std::string why_not = why_no_unprivileged_run();
  if (!why_not.empty()) GTEST_SKIP() << "nothing here shows what permission bits stop: " << why_not;
  const std::string rel = real_mission_file(-1, kSeedOneGroups);
  write_world(rel);
  chmod(dir_.file("w.rel").c_str(), 0444);
  RunOptions options;
  options.unprivileged = true;
  const WatchedRunResult result = run_program_watched(dir_.path(), {"w", "-5", "1"}, options);
  ASSERT_NE(result.exit_code, 126) << "the run could not drop to an unprivileged user";
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.console, "Could not open real mission file:EXITING\r\n");
  EXPECT_EQ(dir_.read("w.rel"), rel);
  EXPECT_FALSE(dir_.exists("missions.qvr"));
}

}  // namespace

}  // namespace mg
