/*
 * Checks how range files are read and how map cells are then looked up, on bytes put together by
 * hand or by RangeFile. The fixture stores the bytes in memory under one name, reads them into its
 * RangeSet and asks two questions of it: whether one given range holds a cell, and which is the
 * lowest range that does, -1 for none. A load has to come before the lookups, and a later load in
 * the same test replaces the earlier ranges. The offsets used rest on a header of 34 bytes
 * followed by 32 bytes for each row of each range.
 */
#include "world/range_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/memory_files.h"
#include "support/world_files.h"

namespace mg {

namespace {

class Ranges : public ::testing::Test {
 protected:
  // Hands the status back unchecked, so that tests of bad bytes can examine its code and message.
  Status load(const std::string& bytes) {
    files.write(name(), bytes);
    return read_range_file(files, name(), ranges);
  }
  static std::string name() { return "w.rng"; }
  bool in_range(int16_t r, int16_t x, int16_t y) const { return cell_in_range(r, x, y, ranges); }
  int16_t range_at(int16_t x, int16_t y) const { return range_of_cell(x, y, ranges); }
  MemoryFiles files;
  RangeSet ranges;
};

// The header: the count, then 16 row pairs whatever the count.
std::string header(int16_t count, const std::vector<std::pair<uint8_t, uint8_t>>& rows) {
  // The count is written as given and not taken from rows, so a test can claim 17 ranges or -1.
  // The header is 2 + 16 * 2 = 34 bytes long in each case.
  std::string bytes = word(count);
  for (size_t r = 0; r < 16; ++r) {
    bytes.push_back(r < rows.size() ? static_cast<char>(rows[r].first) : '\0');
    bytes.push_back(r < rows.size() ? static_cast<char>(rows[r].second) : '\0');
  }
  return bytes;
}

TEST_F(Ranges, TwoRangesOf162Bytes) {
  // Range 0: rows 10 to 12, every cell. Range 1: row 5 only, column 0 only,
  // the fourth mask at offset 130.
  std::string bytes =
      header(2, {{10, 12}, {5, 5}}) + std::string(96, '\xFF') + std::string(32, '\0');
  // 34 header bytes and 3 + 1 masks of 32 bytes make 162. Range 1's mask follows the three of
  // range 0, at 34 + 96 = 130.
  ASSERT_EQ(bytes.size(), 162u);
  bytes[130] = '\x80';
  ASSERT_TRUE(load(bytes).ok());
  EXPECT_EQ(ranges.count, 2);
  EXPECT_EQ(ranges.row_counts[0], 3);
  EXPECT_EQ(ranges.row_counts[1], 1);
  // Only the masks are kept here: 162 - 34 = 128 bytes.
  EXPECT_EQ(ranges.bits.size(), 128u);
  EXPECT_TRUE(in_range(1, 0, 5));
  EXPECT_FALSE(in_range(1, 1, 5));
  EXPECT_FALSE(in_range(1, 0, 4));
  EXPECT_FALSE(in_range(1, 0, 6));
  EXPECT_FALSE(in_range(0, 0, 5));
  EXPECT_TRUE(in_range(0, 255, 10));
  EXPECT_TRUE(in_range(0, 0, 12));
  EXPECT_FALSE(in_range(0, 0, 9));
  EXPECT_FALSE(in_range(0, 0, 13));
  EXPECT_EQ(range_at(0, 5), 1);
  EXPECT_EQ(range_at(1, 5), -1);
  EXPECT_EQ(range_at(77, 11), 0);
}

TEST_F(Ranges, ColumnsRunFromTheHighBitOfTheFirstByte) {
  struct Case {
    int x;
    size_t byte;
    uint8_t bit;
  };
  // Column x lies in byte x / 8 under bit 0x80 >> (x % 8): column 8 opens byte 1 with 0x80, and
  // column 255 closes byte 31 with 0x01.
  for (const Case& c :
       {Case{0, 0, 0x80}, Case{7, 0, 0x01}, Case{8, 1, 0x80}, Case{255, 31, 0x01}}) {
    std::string bytes = header(1, {{20, 20}}) + std::string(32, '\0');
    bytes[34 + c.byte] = static_cast<char>(c.bit);
    ASSERT_TRUE(load(bytes).ok());
    // One bit is set, so going through all 256 columns also catches a neighbour that is wrongly
    // reported.
    for (int x = 0; x < 256; ++x) {
      EXPECT_EQ(in_range(0, static_cast<int16_t>(x), 20), x == c.x) << c.x << " " << x;
      EXPECT_EQ(range_at(static_cast<int16_t>(x), 20), x == c.x ? 0 : -1) << c.x << " " << x;
    }
  }
}

TEST_F(Ranges, OverlappingRangesGiveTheLowestNumber) {
  RangeFile file;
  for (int r = 0; r < 6; ++r) {
    if (r == 2 || r == 5) {
      file.add(0, 9);
    } else {
      // add runs first, as an argument, and returns r because each turn adds one range. Ranges 0,
      // 1, 3 and 4 thus hold just cell (9, 200).
      file.set(file.add(200, 200), 9, 200);
    }
  }
  file.set(2, 9, 9).set(5, 9, 9).set(5, 10, 9);
  ASSERT_TRUE(load(file.bytes()).ok());
  EXPECT_EQ(range_at(9, 9), 2);
  EXPECT_TRUE(in_range(5, 9, 9));
  // Only range 5 has column 10 of row 9, so the search must go on past range 2, which covers the
  // row but not the cell.
  EXPECT_EQ(range_at(10, 9), 5);
  EXPECT_EQ(range_at(11, 9), -1);
  EXPECT_EQ(range_at(9, 200), 0);
}

TEST_F(Ranges, RowsOutsideARangeAreNotInIt) {
  // Range 0 holds row 3 whole, range 1 row 4 whole: range 0's test of row 4
  // must not read range 1's mask.
  RangeFile file;
  file.fill(file.add(3, 3));
  file.fill(file.add(4, 4));
  ASSERT_TRUE(load(file.bytes()).ok());
  for (int16_t x : {0, 100, 255}) {
    EXPECT_FALSE(in_range(0, x, 4));
    EXPECT_FALSE(in_range(0, x, 2));
    EXPECT_FALSE(in_range(1, x, 3));
    EXPECT_FALSE(in_range(1, x, 5));
    EXPECT_EQ(range_at(x, 3), 0);
    EXPECT_EQ(range_at(x, 4), 1);
  }
}

// The index of every cell's first range, built eight cells and whole rows at
// a time, against the plain test of each range's mask, on random overlapping
// ranges with full rows, rows of some whole words, empty rows and scattered
// cells up to row and column 255.
TEST_F(Ranges, IndexOfFirstRangesMatchesTheMasks) {
  // The fixed seed lets a failing world come up again on the next run.
  std::mt19937 rng(5);
  for (int world = 0; world < 20; ++world) {
    RangeFile file;
    const int count = 1 + static_cast<int>(rng() % 16);
    for (int r = 0; r < count; ++r) {
      const uint8_t first = static_cast<uint8_t>(rng() % 256);
      // The remainder by 256 - first keeps last at 255 or below, and the one by 40 keeps a range
      // to 40 rows. Sixteen ranges then hold at most 640 mask rows, well under the limit of 2047.
      const uint8_t last = static_cast<uint8_t>(first + rng() % (256 - first) % 40);
      const int range = file.add(first, last);
      const int kind = static_cast<int>(rng() % 3);
      if (kind == 0) {
        file.fill(range);
        continue;
      }
      if (kind == 1) {  // one to three whole words of each row, never all four
        const int word = static_cast<int>(rng() % 3);
        // A word here is 64 columns. From word 2 at most 4 - 2 = 2 words fit, so the block ends at
        // column 255 at the furthest.
        const int words = 1 + static_cast<int>(rng() % std::min(3, 4 - word));
        file.set_block(range, 64 * word, first, 64 * (word + words) - 1, last);
        continue;
      }
      // The number of draws may be zero, which leaves the range without cells, and a cell drawn
      // twice simply stays set.
      for (int k = static_cast<int>(rng() % 300); k > 0; --k) {
        file.set(range, static_cast<int>(rng() % 256),
                 first + static_cast<int>(rng() % (last - first + 1)));
      }
    }
    ASSERT_TRUE(load(file.bytes()).ok());
    for (int16_t y = 0; y < 256; ++y) {
      for (int16_t x = 0; x < 256; ++x) {
        int16_t first = -1;
        // Going down from the highest range leaves the lowest matching number in first.
        for (int16_t r = count - 1; r >= 0; --r) {
          if (in_range(r, x, y)) first = r;
        }
        // An ASSERT stops at the first wrong cell; an EXPECT could report 65,536 of them for each
        // world.
        ASSERT_EQ(range_at(x, y), first) << "world " << world << " cell " << x << ", " << y;
      }
    }
  }
}

TEST_F(Ranges, NoRangesHoldNoCell) {
  // The first row pair names rows 0 to 255 although the count is 0, so the reader must go by the
  // count and ask for no masks.
  ASSERT_TRUE(load(header(0, {{0, 255}})).ok());
  // Steps of 51 and 17 both land on 255, so the far edges are among the cells tried.
  for (int16_t y = 0; y < 256; y += 51) {
    for (int16_t x = 0; x < 256; x += 17) EXPECT_EQ(range_at(x, y), -1);
  }
}

TEST_F(Ranges, AtMost16RangesAnd2047MaskRows) {
  // Seven whole-map ranges and one of 255 rows: 2047 rows, the most there is
  // room for. Sixteen ranges of a row each: the most ranges there are.
  std::vector<std::pair<uint8_t, uint8_t>> most_rows(7, {0, 255});
  // 7 * 256 + 255 = 2047 rows.
  most_rows.push_back({1, 255});
  const std::vector<std::pair<uint8_t, uint8_t>> most_ranges(16, {9, 9});
  struct Case {
    const std::vector<std::pair<uint8_t, uint8_t>>& rows;
    size_t mask_rows;
  };
  for (const Case& c : {Case{most_rows, 2047}, Case{most_ranges, 16}}) {
    const int16_t count = static_cast<int16_t>(c.rows.size());
    const Status status = load(header(count, c.rows) + std::string(c.mask_rows * 32, '\0'));
    ASSERT_TRUE(status.ok()) << status.failure().message;
    EXPECT_EQ(ranges.count, count);
    EXPECT_EQ(ranges.bits.size(), c.mask_rows * 32) << count;
  }
}

TEST_F(Ranges, BreakingTheFormatsLimitsIsBad) {
  struct Case {
    std::string bytes;
    std::string problem;
  };
  // Eight whole-map ranges need 8 * 256 = 2048 rows, one more than allowed.
  const std::vector<std::pair<uint8_t, uint8_t>> whole_map(8, {0, 255});
  // Most cases miss a limit by the least possible: 127 mask bytes where 4 * 32 = 128 are due, or
  // 33 header bytes of 34. The oversized tables bring all their masks, so that the row total is
  // refused and not a short file.
  const Case cases[] = {
      {header(17, {}), ": range count 17 is outside 0 to 16"},
      {header(-1, {}), ": range count -1 is outside 0 to 16"},
      {header(2, {{0, 0}, {5, 4}}) + std::string(64, '\0'),
       ": range 1 ends at row 4, before its first row 5"},
      {header(8, whole_map) + std::string(2048 * 32, '\0'),
       ": the ranges hold 2048 mask rows, more than 2047"},
      {header(2, {{10, 12}, {5, 5}}) + std::string(127, '\0'),
       ": the file ends before its 4 mask rows"},
      {header(1, {{0, 0}}), ": the file ends before its 1 mask rows"},
      {header(1, {{0, 0}}).substr(0, 33), ": the file is too short to hold its header"},
  };
  for (const Case& c : cases) {
    const Status status = load(c.bytes);
    EXPECT_EQ(status.code(), Code::kBadData) << c.problem;
    EXPECT_EQ(status.failure().message, name() + c.problem);
  }
}

TEST_F(Ranges, MissingFileIsNotFound) {
  // Nothing was written in this test, and a file that is absent must be told apart from one with
  // bad data.
  EXPECT_TRUE(read_range_file(files, name(), ranges).cannot_open());
}

}  // namespace

}  // namespace mg
