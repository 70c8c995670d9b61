// A search's attempts skipped through the nearby landings against the same
// attempts made one by one: the attempts skipped, why each failed, whether a
// candidate comes, and the draws to it or past the last attempt, from many
// states, with many or few attempts left.
#include "free/nearby_landings.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/memory_files.h"
#include "free/cell_redraw.h"
#include "support/world_files.h"
#include "world/range_file.h"

namespace mg {

namespace {

constexpr uint8_t kOneCellRow = 40;

// One cell, ten cells, a column, a block of rows, and rows enough that one
// group's cells would list more landings than a list holds.
RangeSet case_ranges() {
  RangeFile file;
  file.set(file.add(kOneCellRow, kOneCellRow), 40, kOneCellRow);
  file.set_block(file.add(60, 61), 60, 60, 64, 61);
  file.set_block(file.add(0, 255), 7, 0, 7, 255);
  file.fill(file.add(100, 104));
  file.fill(file.add(160, 239));
  MemoryFiles files({{"w.rng", file.bytes()}});
  RangeSet ranges;
  EXPECT_TRUE(read_range_file(files, "w.rng", ranges).ok());
  return ranges;
}

constexpr uint8_t kCodeWithoutSites = 40;
constexpr uint8_t kCodeOfGroup1 = 50;
constexpr uint8_t kCodeOfGroup2 = 60;
constexpr uint8_t kCodeOfBoth = 70;

// Terrain (codes below 32 and bytes of 128 up), a code without sites, codes
// of each group and of both, mixed over the map; in rows 160 to 239
// columns 0 to 95 of group 2's code, the others of group 1's.
WorldMap case_map() {
  WorldMap map;
  const uint8_t codes[] = {5, 200, kCodeWithoutSites, kCodeOfGroup1, kCodeOfGroup2, kCodeOfBoth};
  for (int cell = 0; cell < kMapCells; ++cell) {
    const int x = cell & 0xFF;
    const int y = cell >> 8;
    map.cells[static_cast<size_t>(cell)] = codes[(x * 7 + y * 13) % 6];
    if (y >= 160 && y <= 239) {
      map.cells[static_cast<size_t>(cell)] = x < 96 ? kCodeOfGroup2 : kCodeOfGroup1;
    }
  }
  map.cells[cell_number(40, kOneCellRow)] = kCodeOfGroup1;
  return map;
}

// Sorted by tile code; group 3's code stands on no cell.
SiteTable case_sites() {
  SiteTable sites;
  const std::pair<uint8_t, uint8_t> code_and_group[] = {{kCodeOfGroup1, 1}, {kCodeOfGroup1, 1},
                                                        {kCodeOfGroup2, 2}, {kCodeOfBoth, 1},
                                                        {kCodeOfBoth, 2},   {90, 3}};
  for (const auto& [code, group] : code_and_group) {
    sites.sites[sites.count].stmp = code;
    sites.sites[sites.count++].group = group;
  }
  return sites;
}

// Any 32-bit state: the source seeded with 0 and advanced.
Random at_state(uint32_t state) {
  Random rng;
  rng.seed(0);
  rng.advance(Random::draws_between(0, state, 32));
  return rng;
}

class NearbyLandingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = new World{case_ranges(), case_map(), case_sites(), {}, {}, {}};
    for (int code = kFirstTileCode; code < 128; ++code) {
      world_->sites_of_code[code] = find_sites_by_stmp(static_cast<int16_t>(code), world_->sites);
    }
    for (int16_t r = 0; r < world_->ranges.count; ++r) {
      world_->cells.push_back(range_cells(r, world_->ranges));
    }
    // The table of the rows would be large, and no test draws through it.
    for (int16_t r = 0; r < 4; ++r) world_->tables.emplace_back(world_->cells[r]);
  }
  static void TearDownTestSuite() { delete world_; }

  // Each test walks only the ranges it needs: a walk is slow under the
  // sanitizers.
  static std::vector<std::shared_ptr<const NearbyLandings>> walk(size_t first, size_t end) {
    const std::vector<RangeCells> cells(world_->cells.begin() + first, world_->cells.begin() + end);
    return NearbyLandings::for_ranges(cells, world_->map, world_->sites_of_code, world_->sites);
  }

  // The attempts one by one, each cell drawn through a landing table, which
  // draws as the plain loop does.
  static LandingSkip attempts_one_by_one(int r, uint8_t group, uint32_t state, uint32_t left) {
    const LandingTable& table = world_->tables[static_cast<size_t>(r)];
    Random rng = at_state(state);
    const uint64_t start = rng.draws();
    LandingSkip made;
    for (;;) {
      const uint16_t cell = draw_cell_by_table(table, world_->cells[static_cast<size_t>(r)], rng);
      const int8_t tile = world_->map.value(cell);
      if (tile < kFirstTileCode) {
        ++made.on_terrain;
      } else if (world_->sites_of_code[tile].count == 0) {
        ++made.without_sites;
      } else if (has_group(tile, group)) {
        made.candidate = true;
        made.draws = rng.draws() - start - 2;  // up to the pair
        return made;
      }
      if (++made.attempts == left) {
        made.draws = rng.draws() - start;
        return made;
      }
    }
  }

  static bool has_group(int8_t tile, uint8_t group) {
    const SiteRun run = world_->sites_of_code[tile];
    for (int i = run.first; i < run.first + run.count; ++i) {
      if (world_->sites.sites[i].group == group) return true;
    }
    return false;
  }

  struct World {
    RangeSet ranges;
    WorldMap map;
    SiteTable sites;
    std::array<SiteRun, 128> sites_of_code;
    std::vector<RangeCells> cells;
    std::vector<LandingTable> tables;
  };
  static World* world_;
};
NearbyLandingsTest::World* NearbyLandingsTest::world_ = nullptr;

::testing::AssertionResult same_skip(const LandingSkip& skipped, const LandingSkip& made) {
  if (skipped.draws == made.draws && skipped.attempts == made.attempts &&
      skipped.candidate == made.candidate && skipped.on_terrain == made.on_terrain &&
      skipped.without_sites == made.without_sites) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "skipped " << skipped.draws << " draws, " << skipped.attempts << " attempts ("
         << skipped.on_terrain << " terrain, " << skipped.without_sites << " without sites), "
         << (skipped.candidate ? "a candidate" : "none") << "; one by one " << made.draws
         << " draws, " << made.attempts << " attempts (" << made.on_terrain << ", "
         << made.without_sites << "), " << (made.candidate ? "a candidate" : "none");
}

// Group 3 has no cell, so its searches give up: on the one-cell range after
// many rounds of the cycle. Group 1 lands at once on the one-cell range.
TEST_F(NearbyLandingsTest, SkipsAsTheAttemptsOneByOne) {
  std::mt19937 engine(2024);
  const auto built = walk(0, 4);
  for (int r = 0; r < 4; ++r) {
    ASSERT_NE(built[r], nullptr) << r;
    for (uint8_t group : {1, 2, 3}) {
      ASSERT_TRUE(built[r]->lists(group));
      for (uint32_t left : {1u, 2u, 7u, 2501u}) {
        for (int i = 0; i < 12; ++i) {
          const uint32_t state = engine();
          const uint32_t place = Random::draws_between(0, state, 24);
          const LandingSkip made = attempts_one_by_one(r, group, state, left);
          ASSERT_TRUE(same_skip(built[r]->skip(group, place, left, true), made))
              << "range " << r << " group " << int{group} << " left " << left << " state " << state;
          // Without the kinds, as a run without an observer asks.
          const LandingSkip uncounted = built[r]->skip(group, place, left, false);
          ASSERT_EQ(uncounted.draws, made.draws);
          ASSERT_EQ(uncounted.attempts, made.attempts);
          ASSERT_EQ(uncounted.candidate, made.candidate);
        }
      }
    }
  }
}

// On the rows, group 2's 7,680 cells and group 1's 12,800 would each fit in
// the lists, but not both; the group on no cell costs nothing.
TEST_F(NearbyLandingsTest, ListsTheGroupsOfFewestCellsWhileTheyFit) {
  const auto built = walk(4, 5);
  const NearbyLandings& rows = *built.front();
  EXPECT_TRUE(rows.lists(2));
  EXPECT_FALSE(rows.lists(1));
  EXPECT_TRUE(rows.lists(3));
}

}  // namespace

}  // namespace mg
