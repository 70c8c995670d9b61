// Free missions on small worlds whose outcome follows by hand from the seed,
// checked in the mission file and byte for byte in the run log.
#include <gtest/gtest.h>

#include <array>

#include "e2e/fatal_case.h"
#include "support/mission_bytes.h"
#include "support/run_binary.h"

namespace mg {

namespace {

Site site(uint8_t stmp, uint8_t group, int16_t offset_x = 0, int16_t offset_y = 0,
          int16_t aux_word = 0) {
  Site s = make_site(stmp, group);
  s.offset_x = offset_x;
  s.offset_y = offset_y;
  s.aux_word = aux_word;
  return s;
}

// Fields compared as plain values: a packed field cannot be bound to the
// references the assertion macros take.
void expect_waypoint(const std::string& mission, int k, const Waypoint& expected) {
  const Waypoint w = mission_waypoint(mission, k);
  using Fields = std::array<int32_t, 4>;
  EXPECT_EQ((Fields{w.x, w.y, w.fine_x, w.fine_y}),
            (Fields{expected.x, expected.y, expected.fine_x, expected.fine_y}))
      << "waypoint " << k;
}

void expect_slot(const std::string& mission, int k, const TargetSlot& expected) {
  const TargetSlot s = mission_slot(mission, k);
  using Fields = std::array<int32_t, 5>;
  EXPECT_EQ((Fields{s.tag, s.site_index, s.base_index, s.fine_x, s.fine_y}),
            (Fields{expected.tag, expected.site_index, expected.base_index, expected.fine_x,
                    expected.fine_y}))
      << "slot " << k;
}

// The site record as loaded, with the cell and marks the mission gives it.
void expect_site(const std::string& mission, int k, Site loaded, uint16_t cell, uint16_t marks) {
  loaded.cell = cell;
  loaded.mark_bits = marks;
  EXPECT_EQ(bytes_of(mission_site(mission, k)), bytes_of(loaded)) << "site of slot " << k;
}

// One counting cell, (200, 3), which is the whole of range 0; three sites of
// group 1 share its code 40. Seed 2: the first draw, 45, picks site 0; the
// cell draw is made although there is only one cell; every search lands on
// (200, 3), so all three targets stand there, and the candidate draws make
// site 2 the secondary and site 1 the tertiary. Site 1's offsets (-5, 4100)
// move its re-derived cell to (199, 4). Four map points: the home base of
// range 0 is map point 3.
TEST(FreeMission, SingleCountingCell) {
  WorldFiles files;
  files.sites = {site(40, 1, 100, 200), site(40, 1, -5, 4100, 7), site(40, 1)};
  files.sites[0].mark_bits = 0x0001;
  files.sites[0].kind_bits = 0x8001;
  files.sites[0].elements[0].element_id = 77;
  files.sites[0].tail[5] = 0x5A;
  files.sites[2].mark_bits = 0x8000;
  files.sites[2].cell = 0x1234;
  files.map.set(200, 3, 40);
  files.ranges.set(files.ranges.add(3, 3), 200, 3);
  files.theatre = theatre_file(
      {map_point(0, 0), map_point(0, 0), map_point(0, 0), map_point(1000, -2000)}, 11, 22);
  TempDir dir;
  files.write(dir, "w");
  const RunResult result = run_missiongen(dir.path(), {"w", "-1", "2"});
  ASSERT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(dir.read("w.all"),
            "base: 000004  pnum: 000000  stmp: 000040  x: 000200  y: 000003  "
            "snum: 000002  stmp: 000040  x: 000200  y: 000003  "
            "tnum: 000001  stmp: 000040  x: 000199  y: 000004  seed: 000002\r\n");

  const std::string mission = dir.read("missions.qvr");
  ASSERT_EQ(mission.size(), 664u);
  EXPECT_EQ(mission.substr(0, 10), std::string("w\0\x01\x12\x14\x11w\0\0\0", 10));
  EXPECT_EQ(mission.substr(10, 8), std::string("\xD0\x02\xC0\x5D\x00\x00\xF0\x55", 8));
  EXPECT_EQ(mission.substr(18, 14), std::string(14, ' '));
  EXPECT_EQ(u16_at(mission, 32), 2);       // seed
  EXPECT_EQ(u16_at(mission, 34), 0xFFFF);  // mode -1
  EXPECT_EQ(u16_at(mission, 36), 0);       // mission_number
  EXPECT_EQ(mission.substr(38, 42), std::string(42, ' '));
  EXPECT_EQ(u16_at(mission, 80), 3);  // mission_count
  EXPECT_EQ(mission.substr(82, 18), std::string(18, ' '));
  const Waypoint base = {1000, -2000, 1000 * 32, 63536 * 32};
  expect_waypoint(mission, 0, base);
  expect_waypoint(mission, 1, {25603, 390, 200 * 4096 + 100, 3 * 4096 + 200});
  expect_waypoint(mission, 2, {25600, 384, 200 * 4096, 3 * 4096});
  expect_waypoint(mission, 3, base);
  expect_slot(mission, 0, {11, 0, 3, 200 * 4096 + 100, 3 * 4096 + 200});
  expect_slot(mission, 1, {22, 2, 3, 200 * 4096, 3 * 4096});
  expect_slot(mission, 2, {0, 1, 0, 200 * 4096 - 5, 3 * 4096 + 4100});
  expect_site(mission, 0, files.sites[0], 3 * 256 + 200, 0x6001);
  expect_site(mission, 1, files.sites[2], 3 * 256 + 200, 0xE000);
  expect_site(mission, 2, files.sites[1], 4 * 256 + 199, 0x4000);  // aux_word 7
}

// Every cell of rows 0 to 15 lies in ranges 2 and 5, and the primary's range
// is the first, 2: eight map points make its home base map point 8 - 6 + 2 = 4
// (reported one-based), not range 5's map point 7. Seed 5 completes in the
// second pass: in the first, the tertiary search gave up after 2501 attempts,
// since site 0's code stands on one cell only.
TEST(FreeMission, OverlappingRangesGiveTheFirstRangesHomeBase) {
  WorldFiles files;
  files.sites = {site(40, 2, 4095, 0), site(41, 2, 16, 16), site(42, 2, 2048, 2048), site(42, 3)};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 256; ++x) files.map.set(x, y, (x + y) % 2 == 0 ? 41 : 42);
  }
  files.map.set(17, 9, 40);
  for (int r = 0; r < 6; ++r) {
    if (r == 2 || r == 5) {
      files.ranges.fill(files.ranges.add(0, 15));
    } else {
      files.ranges.set(files.ranges.add(250, 250), 0, 250);
    }
  }
  std::vector<MapPoint> points(8, map_point(0, 0));
  points[4] = map_point(1000, 2000);
  points[7] = map_point(3000, 4000);
  files.theatre = theatre_file(points);
  TempDir dir;
  files.write(dir, "w");
  ASSERT_EQ(run_missiongen(dir.path(), {"w", "-1", "5"}).exit_code, 0);
  EXPECT_EQ(dir.read("w.all"),
            "base: 000005  pnum: 000001  stmp: 000041  x: 000054  y: 000010  "
            "snum: 000002  stmp: 000042  x: 000112  y: 000009  "
            "tnum: 000000  stmp: 000040  x: 000017  y: 000009  seed: 000005\r\n");
  const std::string mission = dir.read("missions.qvr");
  EXPECT_EQ(mission.substr(2, 4), "\x05\x12\x05\x11");  // group 2
  expect_waypoint(mission, 0, {1000, 2000, 32000, 64000});
  expect_waypoint(mission, 3, {1000, 2000, 32000, 64000});
  EXPECT_EQ(+mission_slot(mission, 0).base_index, 4);
  EXPECT_EQ(+mission_slot(mission, 1).base_index, 4);
  EXPECT_EQ(+mission_slot(mission, 2).base_index, 0);
  // The tertiary: site 0 on (17, 9), offset 4095 keeping it in column 17.
  expect_slot(mission, 2, {0, 0, 0, 17 * 4096 + 4095, 9 * 4096});
}

// Site 0's code 35 stands only on (5, 10), outside every range. Seed 8: the
// first draw, 64, picks site 0, which cannot be placed: one failure line with
// the cell word as the site file gives it; the second pass completes.
TEST(FreeMission, ASiteOutsideEveryRangeGivesOneFailureLine) {
  WorldFiles files;
  files.sites = {site(35, 1), site(40, 1), site(41, 1), site(41, 1)};
  files.sites[0].cell = 10 * 256 + 5;
  files.map.set(5, 10, 35);
  for (int y = 20; y <= 30; ++y) {
    for (int x = 0; x < 256; ++x) files.map.set(x, y, x % 2 == 0 ? 40 : 41);
  }
  files.ranges.fill(files.ranges.add(20, 30));
  files.theatre = theatre_file({map_point(123, 456)});
  TempDir dir;
  files.write(dir, "w");
  ASSERT_EQ(run_missiongen(dir.path(), {"w", "-1", "8"}).exit_code, 0);
  EXPECT_EQ(dir.read("w.all"),
            "              pnum: 000000  stmp: 000035  x: 000005  y: 000010  "
            "Primary could not generate a base !!\r\n"
            "base: 000001  pnum: 000002  stmp: 000041  x: 000111  y: 000022  "
            "snum: 000001  stmp: 000040  x: 000084  y: 000027  "
            "tnum: 000003  stmp: 000041  x: 000233  y: 000028  seed: 000008\r\n");
  expect_waypoint(dir.read("missions.qvr"), 0, {123, 456, 123 * 32, 456 * 32});
}

WorldFiles home_base_world(int map_points) {
  WorldFiles files;
  files.sites = {site(40, 1, 4095, 4095), site(41, 1, 0, 16), site(41, 1, 4095, 0)};
  files.map.fill_rows(250, 255, 41).set(255, 255, 40);
  files.ranges.fill(files.ranges.add(250, 255));
  files.theatre = theatre_file(std::vector<MapPoint>(map_points, map_point(7, 8)));
  return files;
}

// The primary's only cell is (255, 255), at offsets (4095, 4095): fine
// 1,048,575, coarse 32,768 (-32,768 as a signed word). With two map points the
// home base is map point 1, where the primary's coarse position now stands;
// with three it is map point 2, the secondary's. Seed 2 draws site 0.
TEST(FreeMission, HomeBaseOnMapPointOneOrTwoTakesThePlacedTarget) {
  struct Case {
    int map_points;
    const char* base;
    Waypoint home;
  };
  const Case cases[] = {
      {2, "base: 000002  ", {-32768, -32768, 32768 * 32, 32768 * 32}},
      {3, "base: 000003  ", {29440, 32640, 29440 * 32, 32640 * 32}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WorldFiles files = home_base_world(c.map_points);
    files.write(dir, "w");
    ASSERT_EQ(run_missiongen(dir.path(), {"w", "-1", "2"}).exit_code, 0);
    EXPECT_EQ(dir.read("w.all"),
              std::string(c.base) +
                  "pnum: 000000  stmp: 000040  x: 000255  y: 000255  "
                  "snum: 000002  stmp: 000041  x: 000229  y: 000255  "
                  "tnum: 000001  stmp: 000041  x: 000123  y: 000255  seed: 000002\r\n");
    const std::string mission = dir.read("missions.qvr");
    expect_waypoint(mission, 0, c.home);
    expect_waypoint(mission, 3, c.home);
    expect_waypoint(mission, 1, {-32768, -32768, 1048575, 1048575});
    expect_waypoint(mission, 2, {29440, 32640, 229 * 4096 + 4095, 255 * 4096});
  }
}

TEST(FreeMission, TheSameSeedGivesTheSameBytes) {
  TempDir first;
  TempDir second;
  home_base_world(3).write(first, "w");
  home_base_world(3).write(second, "w");
  ASSERT_EQ(run_missiongen(first.path(), {"w", "-1", "31337"}).exit_code, 0);
  ASSERT_EQ(run_missiongen(second.path(), {"w", "-1", "31337"}).exit_code, 0);
  EXPECT_EQ(first.read("missions.qvr"), second.read("missions.qvr"));
  EXPECT_EQ(first.read("w.all"), second.read("w.all"));
  ASSERT_EQ(run_missiongen(second.path(), {"w", "65535", "31337"}).exit_code, 0);
  EXPECT_EQ(first.read("missions.qvr"), second.read("missions.qvr"));
}

// The seed is taken modulo 65,536, as an unsigned number.
TEST(FreeMission, SeedArgumentsThatMeanTheSameSeedGiveTheSameMission) {
  struct Case {
    const char* seed;
    const char* same_as;
    const char* seed_line;
  };
  for (const Case& c :
       {Case{"-1", "65535", "seed: 065535\r\n"}, Case{"70000", "4464", "seed: 004464\r\n"},
        Case{" +42abc", "42", "seed: 000042\r\n"}}) {
    TempDir first;
    TempDir second;
    home_base_world(3).write(first, "w");
    home_base_world(3).write(second, "w");
    ASSERT_EQ(run_missiongen(first.path(), {"w", "-1", c.seed}).exit_code, 0) << c.seed;
    ASSERT_EQ(run_missiongen(second.path(), {"w", "-1", c.same_as}).exit_code, 0) << c.seed;
    EXPECT_EQ(first.read("missions.qvr"), second.read("missions.qvr")) << c.seed;
    EXPECT_EQ(first.read("w.all"), second.read("w.all")) << c.seed;
    const std::string log = first.read("w.all");
    EXPECT_EQ(log.substr(log.size() - 14), c.seed_line) << c.seed;
  }
}

// Worlds on which no pass can ever complete end before the first draw.
TEST(FreeMission, ImpossibleWorldsEndWithTheirLine) {
  const std::string line =
      "Bad World Specified --> w: no free mission can complete: no site stands in a range that "
      "holds the tile codes of two further sites of its group\r\n";
  const std::vector<std::string> files = {"w.all", "w.dat", "w.mis", "w.rng", "w.wld"};
  auto world_with = [](std::function<void(WorldFiles&)> change) {
    return [change](const TempDir& dir) {
      WorldFiles world = small_free_world();
      change(world);
      world.write(dir, "w");
    };
  };
  const FatalCase cases[] = {
      {"no counting cell",
       world_with([](WorldFiles& w) {
         w.map = MapFile().set(10, 11, 40).set(20, 12, 41).set(30, 13, 42);
       }),
       {"w", "-1", "1"},
       line,
       2,
       true,
       files},
      {"no two further sites of the group",
       world_with([](WorldFiles& w) { w.sites[2].group = 2; }),
       {"w", "-1", "1"},
       line,
       2,
       true,
       files},
      {"no sites",
       world_with([](WorldFiles& w) { w.sites.clear(); }),
       {"w", "-1", "1"},
       line,
       2,
       true,
       files},
  };
  for (const FatalCase& c : cases) expect_fatal(c);
  TempDir dir;
  world_with([](WorldFiles& w) { w.sites.clear(); })(dir);
  run_missiongen(dir.path(), {"w", "-1", "1"});
  EXPECT_EQ(dir.read("w.all"), "");
}

}  // namespace

}  // namespace mg
