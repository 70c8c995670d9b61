// The cell redraw through a landing table against the plain loop: the same
// cell, the same number of draws and the same state after, on small and
// large ranges, from many states.
#include "free/cell_redraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/memory_files.h"
#include "free/nearby_landings.h"
#include "support/world_files.h"
#include "world/range_file.h"

namespace mg {

namespace {

constexpr uint32_t kLow24 = LandingTable::kCycle - 1;

struct Cell {
  int x, y;
};

struct RangeCase {
  const char* name;
  std::vector<Cell> cells;
};

std::vector<Cell> block(int x0, int y0, int x1, int y1) {
  std::vector<Cell> cells;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) cells.push_back({x, y});
  }
  return cells;
}

// Range r of the file is case r; the last two overlap the ones before them.
const RangeCase kRanges[] = {
    {"one cell at the origin", {{0, 0}}},
    {"one cell at the far corner", {{255, 255}}},
    {"one cell inside", {{128, 77}}},
    {"a few scattered cells", {{3, 200}, {250, 201}, {17, 230}, {17, 231}, {90, 255}}},
    {"a corner at column 255", block(252, 40, 255, 42)},
    {"a corner at row 255", block(0, 253, 3, 255)},
    {"ten cells", block(60, 60, 64, 61)},
    {"a full rectangle", block(0, 100, 255, 104)},
    {"one column", block(7, 0, 7, 255)},
    {"over the rectangle and the column", block(0, 90, 20, 110)},
    {"inside the ten cells", {{61, 60}, {64, 61}}},
};
constexpr int kRangeCount = static_cast<int>(std::size(kRanges));

// The ranges read from one range file, as the generator reads them.
RangeSet load_case_ranges() {
  RangeFile file;
  for (const RangeCase& range : kRanges) {
    int first = 255;
    int last = 0;
    for (const Cell& cell : range.cells) {
      first = std::min(first, cell.y);
      last = std::max(last, cell.y);
    }
    const int r = file.add(static_cast<uint8_t>(first), static_cast<uint8_t>(last));
    for (const Cell& cell : range.cells) file.set(r, cell.x, cell.y);
  }
  MemoryFiles files({{"w.rng", file.bytes()}});
  RangeSet ranges;
  EXPECT_TRUE(read_range_file(files, "w.rng", ranges).ok());
  return ranges;
}

// Any 32-bit state: the source seeded with 0 and advanced.
Random at_state(uint32_t state) {
  Random rng;
  rng.seed(0);
  rng.advance(Random::draws_between(0, state, 32));
  EXPECT_EQ(rng.state(), state);
  return rng;
}

struct Drawn {
  uint16_t cell;
  uint64_t draws;
  uint32_t state;
  bool operator==(const Drawn&) const = default;
};

// The loop as the searches once ran it, counting its draws.
Drawn draw_counting(const RangeCells& range, Random rng) {
  uint64_t draws = 0;
  for (;;) {
    const int x = rng.draw() & 0xFF;
    const int y = rng.draw() & 0xFF;
    draws += 2;
    if (range.test(cell_number(x, y))) return {cell_number(x, y), draws, rng.state()};
  }
}

template <typename Table>
Drawn draw_by_table(const Table& table, const RangeCells& range, Random rng) {
  const uint32_t before = rng.state();
  const uint16_t cell = draw_cell_by_table(table, range, rng);
  return {cell, Random::draws_between(before, rng.state(), 32), rng.state()};
}

class CellRedrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ranges_ = new RangeSet(load_case_ranges()); }
  static void TearDownTestSuite() { delete ranges_; }
  static RangeCells cells(int r) { return range_cells(static_cast<int16_t>(r), *ranges_); }
  static RangeSet* ranges_;
};
RangeSet* CellRedrawTest::ranges_ = nullptr;

// The places of each table against a walk through the whole cycle of the
// low 24 bits, testing every pair.
TEST_F(CellRedrawTest, TablesHoldEveryLandingOfTheCycle) {
  std::vector<LandingTable> tables;
  for (int r = 0; r < kRangeCount; ++r) tables.emplace_back(cells(r));
  std::vector<std::vector<uint32_t>> walked(kRangeCount * 2);
  uint32_t state = 0;
  for (uint32_t place = 0; place < LandingTable::kCycle; ++place) {
    const uint32_t first = Random::step(state);
    const uint16_t cell = cell_number((first >> 16) & 0xFF, (Random::step(first) >> 16) & 0xFF);
    for (int r = 0; r < kRangeCount; ++r) {
      if (cells(r).test(cell)) walked[r * 2 + (place & 1)].push_back(place);
    }
    state = first & kLow24;
  }
  for (int r = 0; r < kRangeCount; ++r) {
    SCOPED_TRACE(kRanges[r].name);
    EXPECT_TRUE(tables[r].usable());
    EXPECT_EQ(tables[r].places(0), walked[r * 2]);
    EXPECT_EQ(tables[r].places(1), walked[r * 2 + 1]);
    // About 256 pairs of the cycle land on each cell.
    const double per_cell = static_cast<double>(tables[r].size()) / kRanges[r].cells.size();
    EXPECT_GT(per_cell, 128);
    EXPECT_LT(per_cell, 512);
  }
}

// From random states and from the states next to the landings, where an
// error of one place would show.
TEST_F(CellRedrawTest, TableDrawsMatchThePlainLoop) {
  std::mt19937 engine(20817);
  for (int r = 0; r < kRangeCount; ++r) {
    SCOPED_TRACE(kRanges[r].name);
    const LandingTable table(cells(r));
    std::vector<uint32_t> states;
    for (int i = 0; i < 150; ++i) states.push_back(engine());
    for (int parity = 0; parity < 2; ++parity) {
      for (int i = 0; i < 5; ++i) {
        const uint32_t place = table.places(parity)[engine() % table.places(parity).size()];
        const uint32_t high = engine() & ~kLow24;
        for (uint32_t near : {place - 2, place - 1, place, place + 1, place + 2}) {
          states.push_back(high | (Random::advanced(0, near & kLow24) & kLow24));
        }
      }
    }
    for (uint32_t state : states) {
      ASSERT_EQ(draw_by_table(table, cells(r), at_state(state)),
                draw_counting(cells(r), at_state(state)))
          << "state " << state;
    }
  }
}

// The ranges whose shared landings are tested: the landings dense and
// sparse, the only ones near the end of the cycle, a range of a few cells
// whose scans pass many empty words.
constexpr int kLandingRanges[] = {1, 3, 7, 8, 9};

// The landings of the ranges, walked side by side, over a map of terrain.
std::vector<std::shared_ptr<const NearbyLandings>> landings_of(
    const std::vector<RangeCells>& ranges) {
  static const WorldMap terrain{};
  return NearbyLandings::for_ranges(ranges, terrain, {}, SiteTable{});
}

// As a table: from a state, the draws to the next landing pair.
struct LandingsAsTable {
  const PlaceBits& landings;
  uint32_t draws_to_landing(uint32_t state) const {
    return landings.draws_to_next(Random::draws_between(0, state, 24));
  }
};

// The landings of each range against its table, which the walk above checks:
// the same places and no others, counted and found by their order.
TEST_F(CellRedrawTest, LandingsHoldEveryLandingOfTheTables) {
  std::vector<RangeCells> ranges;
  for (int r : kLandingRanges) ranges.push_back(cells(r));
  const auto built = landings_of(ranges);
  for (size_t i = 0; i < ranges.size(); ++i) {
    SCOPED_TRACE(kRanges[kLandingRanges[i]].name);
    ASSERT_NE(built[i], nullptr);
    const PlaceBits& landings = built[i]->landings();
    const LandingTable table(ranges[i]);
    for (int parity = 0; parity < 2; ++parity) {
      const std::vector<uint32_t>& places = table.places(parity);
      ASSERT_EQ(landings.total(parity), places.size());
      for (size_t k = 0; k < places.size(); ++k) {
        ASSERT_TRUE(landings.has(places[k])) << places[k];
        if (k % 61 != 0 && k + 1 != places.size()) continue;
        ASSERT_EQ(landings.before(places[k], parity), k);
        ASSERT_EQ(landings.before(places[k] + 1, parity), k + 1);
        ASSERT_EQ(landings.nth(static_cast<uint32_t>(k), parity), places[k]);
      }
      EXPECT_EQ(landings.before(0, parity), 0u);
      EXPECT_EQ(landings.before_unrolled(uint64_t{3} << 24 | places[0], parity), 3 * places.size());
    }
  }
}

// As the tables' draws: from random states and from the states next to the
// landings, the first and the last of the cycle among them.
TEST_F(CellRedrawTest, LandingsDrawsMatchThePlainLoop) {
  std::mt19937 engine(5099);
  std::vector<RangeCells> ranges;
  for (int r : kLandingRanges) ranges.push_back(cells(r));
  const auto built = landings_of(ranges);
  for (size_t r = 0; r < ranges.size(); ++r) {
    SCOPED_TRACE(kRanges[kLandingRanges[r]].name);
    const LandingTable table(ranges[r]);
    const LandingsAsTable landings{built[r]->landings()};
    std::vector<uint32_t> states;
    for (int i = 0; i < 150; ++i) states.push_back(engine());
    for (int parity = 0; parity < 2; ++parity) {
      const std::vector<uint32_t>& places = table.places(parity);
      std::vector<uint32_t> near_places = {places.front(), places.back()};
      for (int i = 0; i < 5; ++i) near_places.push_back(places[engine() % places.size()]);
      for (uint32_t place : near_places) {
        const uint32_t high = engine() & ~kLow24;
        for (uint32_t near : {place - 2, place - 1, place, place + 1, place + 2}) {
          states.push_back(high | (Random::advanced(0, near & kLow24) & kLow24));
        }
      }
    }
    for (uint32_t state : states) {
      ASSERT_EQ(draw_by_table(landings, ranges[r], at_state(state)),
                draw_counting(ranges[r], at_state(state)))
          << "state " << state;
    }
  }
}

// Redraws through shared landings, with the draws a search makes between two
// cells (none, one for the candidate, a few for a primary) and jumps of the
// state elsewhere, where the last place no longer tells the next: the same
// cells and states as the plain loop; the plain policy leaves them alone.
TEST_F(CellRedrawTest, SharedLandingsDrawAlike) {
  const auto built = landings_of({cells(7), cells(9)});
  std::vector<const PlaceBits*> shared(kRangeCount);
  shared[7] = &built[0]->landings();
  shared[9] = &built[1]->landings();
  const std::vector<int16_t> order = {7, 7, 9, 7, 0, 9, 9, 7, 6, 7, 9, 9, 7, 7, 9, 7};
  const std::vector<uint64_t> between = {0, 1, 0, 2, 3, 1, 0, 4, 1, 0, 5, 1, 1, 0, 2, 1000};
  const CellRedraw::Policy policies[] = {CellRedraw::Policy::kPlainOnly,
                                         CellRedraw::Policy::kCosted};
  std::vector<Drawn> drawn[2];
  for (int p = 0; p < 2; ++p) {
    CellRedraw redraw(kRangeCount, policies[p], shared);
    Random rng;
    rng.seed(11);
    for (int round = 0; round < 3; ++round) {
      for (size_t i = 0; i < order.size(); ++i) {
        const uint16_t cell = redraw.draw(order[i], cells(order[i]), rng);
        drawn[p].push_back({cell, rng.draws(), rng.state()});
        for (uint64_t d = 0; d < between[i]; ++d) rng.draw();
      }
    }
  }
  EXPECT_EQ(drawn[1], drawn[0]);
}

// A run of redraws one after another, under each policy, gives the same
// cells and states; the costed policy builds a table at once for one cell,
// later for ten, never past the size limit.
TEST_F(CellRedrawTest, PoliciesDrawAlike) {
  const std::vector<int16_t> order = {0, 6, 6, 2, 8, 10, 6, 3, 6, 6, 7, 1, 6, 9, 6, 6, 4, 5, 6, 6};
  std::vector<Drawn> drawn[3];
  const CellRedraw::Policy policies[] = {
      CellRedraw::Policy::kPlainOnly, CellRedraw::Policy::kCosted, CellRedraw::Policy::kTableFirst};
  for (int p = 0; p < 3; ++p) {
    CellRedraw redraw(kRangeCount, policies[p]);
    Random rng;
    rng.seed(7);
    for (int16_t r : order) {
      const uint16_t cell = redraw.draw(r, cells(r), rng);
      drawn[p].push_back({cell, 0, rng.state()});
      if (p == 1 && r == 0) {
        EXPECT_TRUE(redraw.has_table(0));
      }
    }
    EXPECT_FALSE(redraw.has_table(7)) << p;       // 1,280 cells
    EXPECT_EQ(redraw.has_table(8), p == 2) << p;  // 256 cells, redrawn once
    EXPECT_EQ(redraw.has_table(6), p != 0) << p;  // ten cells, redrawn often
  }
  EXPECT_EQ(drawn[1], drawn[0]);
  EXPECT_EQ(drawn[2], drawn[0]);
}

}  // namespace

}  // namespace mg
