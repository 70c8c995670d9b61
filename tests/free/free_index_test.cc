/*
 * Builds small worlds from sites, map cells and ranges, writes them to a temporary directory,
 * loads them back and asks whether a free mission can complete. The answer turns on a group having
 * three usable sites in the range, the primary and two more. A table holds the variations, and a
 * world without ranges is tested apart.
 */
#include "free/free_index.h"

#include <gtest/gtest.h>

#include "support/world_files.h"

namespace mg {

namespace {

struct Cell {
  int x, y;
  uint8_t code;
};

// Passes no random state, so the tests need not seed one.
bool can_complete(const RunState& state) {
  return free_mission_can_complete(state.map, state.sites, state.ranges);
}

struct Case {
  const char* name;
  std::vector<Site> sites;
  std::vector<Cell> cells;
  bool can_complete;
};

// Range 0 is rows 0 to 3; row 10 lies outside every range. The primary
// candidate is site stmp 40 of group 1 on cell (10, 1).
TEST(FreeMissionCanComplete, NeedsTwoFurtherSitesOfTheGroupInTheRange) {
  // Sites are counted, not cells or codes: with 41 listed twice, the single cell holding 41
  // supplies both mates. Codes 5, 6, 160 and 200 stand inside the range yet supply none.
  const Case cases[] = {
      {"two mates",
       {make_site(40, 1), make_site(41, 1), make_site(42, 1)},
       {{10, 1, 40}, {0, 0, 41}, {255, 3, 42}},
       true},
      {"one mate", {make_site(40, 1), make_site(41, 1)}, {{10, 1, 40}, {0, 0, 41}}, false},
      {"mates of another group",
       {make_site(40, 1), make_site(41, 2), make_site(42, 2)},
       {{10, 1, 40}, {0, 0, 41}, {1, 0, 42}},
       false},
      {"two mates on one code",
       {make_site(40, 1), make_site(41, 1), make_site(41, 1)},
       {{10, 1, 40}, {0, 0, 41}},
       true},
      {"a mate on the primary's own code",
       {make_site(40, 1), make_site(40, 1), make_site(41, 1)},
       {{10, 1, 40}, {0, 0, 41}},
       true},
      {"mates outside the range",
       {make_site(40, 1), make_site(41, 1), make_site(42, 1)},
       {{10, 1, 40}, {0, 10, 41}, {1, 10, 42}},
       false},
      {"mates on terrain codes",
       {make_site(5, 1), make_site(6, 1), make_site(40, 1)},
       {{10, 1, 40}, {0, 0, 5}, {1, 0, 6}},
       false},
      {"mates on codes of 128 and up",
       {make_site(40, 1), make_site(160, 1), make_site(200, 1)},
       {{10, 1, 40}, {0, 0, 160}, {1, 0, 200}},
       false},
      {"no site on the map", {make_site(40, 1), make_site(41, 1), make_site(42, 1)}, {}, false},
      {"no sites", {}, {{10, 1, 40}}, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WorldFiles files;
    files.sites = c.sites;
    for (const Cell& cell : c.cells) files.map.set(cell.x, cell.y, cell.code);
    // Both rows given to add belong to the range, so the mate at (255, 3) counts.
    files.ranges.fill(files.ranges.add(0, 3));
    files.write(dir, "w");
    const std::unique_ptr<RunState> state = load_world_files(dir, "w");
    // Stops the whole table, since the next line dereferences the state; a wrong answer there lets
    // later cases run.
    ASSERT_TRUE(state) << c.name;
    EXPECT_EQ(can_complete(*state), c.can_complete) << c.name;
  }
}

TEST(FreeMissionCanComplete, NoRangesNoMission) {
  TempDir dir;
  WorldFiles files;
  files.sites = {make_site(40, 1), make_site(41, 1), make_site(42, 1)};
  // All three cells lie in rows that range 0 covers in the table above, so only the missing range
  // makes the answer false.
  files.map.set(10, 1, 40).set(0, 0, 41).set(1, 0, 42);
  files.write(dir, "w");
  const std::unique_ptr<RunState> state = load_world_files(dir, "w");
  ASSERT_TRUE(state);
  EXPECT_FALSE(can_complete(*state));
}

}  // namespace

}  // namespace mg
