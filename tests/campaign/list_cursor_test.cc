/*
 * Checks the cursor that walks the campaign's lists and stops on each usable entry whose site
 * belongs to a given group. The cursor holds all the progress of a walk as a list number and an
 * entry index, so repeated calls with the same cursor continue from the last stop. The tests
 * compare whole walks with the expected stops, then look closely at both ends.
 */
#include "campaign/list_cursor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/campaign_world.h"

namespace mg {

namespace {

using Position = std::pair<int16_t, int16_t>;

// Sites 0 and 1 are in group 1, site 2 in group 2.
class ListCursorTest : public testing::Test {
 protected:
  // Changes only the cursor; the campaign and the sites are read as they are, so several walks can
  // run over the same lists.
  bool advance(uint8_t group, ListCursor& cursor) const {
    return advance_list_cursor(group, campaign_, sites_, cursor);
  }
  // Every stop of a walk from the start.
  std::vector<Position> walk(uint8_t group) const {
    std::vector<Position> stops;
    ListCursor cursor;
    while (advance(group, cursor)) stops.emplace_back(cursor.category, cursor.index);
    return stops;
  }

  const SiteTable sites_ = site_table({make_site(40, 1), make_site(41, 1), make_site(42, 2)});
  CampaignState campaign_;
};

TEST_F(ListCursorTest, StopsOnUsableEntriesOfTheGroupInListOrder) {
  store_lists({{list_entry(0, 1, 1), list_entry(-1, 2, 2), list_entry(2, 3, 3)},
               {},
               {list_entry(-1, 4, 4), list_entry(-1, 5, 5)},
               {list_entry(2, 6, 6), list_entry(1, 7, 7), list_entry(0, 8, 8)}},
              campaign_);
  // List 10 is the last of the 11, filled here by hand to show that the walk reaches it across the
  // empty lists between.
  campaign_.list_counts[10] = 1;
  campaign_.lists[10][0] = list_entry(1, 9, 9);
  // List 1 is empty and list 2 holds only struck entries, so neither gives a stop, and the walk
  // goes straight from list 0 to list 3.
  EXPECT_EQ(walk(1), (std::vector<Position>{{0, 0}, {3, 1}, {3, 2}, {10, 0}}));
  EXPECT_EQ(walk(2), (std::vector<Position>{{0, 2}, {3, 0}}));
  EXPECT_EQ(walk(3), std::vector<Position>{});
}

TEST_F(ListCursorTest, SiteIndexZeroIsUsable) {
  // Guards the test for a struck entry: usable means 0 or above, not above 0.
  store_lists({{list_entry(0, 1, 1)}}, campaign_);
  EXPECT_EQ(walk(1), (std::vector<Position>{{0, 0}}));
}

TEST_F(ListCursorTest, ExhaustedCursorStaysPastTheLastList) {
  store_lists({{list_entry(0, 1, 1)}}, campaign_);
  ListCursor cursor;
  EXPECT_TRUE(advance(1, cursor));
  EXPECT_FALSE(advance(1, cursor));
  // Past the end means list 11 with index -1. A further call must leave that position alone, or it
  // would read beyond the last list.
  EXPECT_EQ(cursor.category, 11);
  EXPECT_EQ(cursor.index, -1);
  EXPECT_FALSE(advance(1, cursor));
  EXPECT_EQ(cursor.category, 11);
  EXPECT_EQ(cursor.index, -1);
}

// A new cursor stands before the first entry: its first stop is entry 0 of
// list 0, not the entry after it.
TEST_F(ListCursorTest, NewCursorStopsFirstOnTheFirstEntry) {
  store_lists({{list_entry(0, 1, 1), list_entry(1, 2, 2)}}, campaign_);
  ListCursor cursor;
  ASSERT_TRUE(advance(1, cursor));
  EXPECT_EQ(Position(cursor.category, cursor.index), Position(0, 0));
}

}  // namespace

}  // namespace mg
