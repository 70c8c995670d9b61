#include "campaign/list_cursor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "driver/world_store.h"
#include "support/campaign_world.h"

namespace {

using Position = std::pair<int16_t, int16_t>;

std::vector<Position> walk(uint8_t group) {
  std::vector<Position> stops;
  reset_list_cursor();
  while (advance_list_cursor(group) == 1) {
    stops.emplace_back(world.list_cursor.category, world.list_cursor.index);
  }
  return stops;
}

// Sites 0 and 1 are in group 1, site 2 in group 2.
class ListCursorTest : public testing::Test {
 protected:
  void SetUp() override { store_sites({make_site(40, 1), make_site(41, 1), make_site(42, 2)}); }
};

TEST_F(ListCursorTest, StopsOnUsableEntriesOfTheGroupInListOrder) {
  store_lists({{list_entry(0, 1, 1), list_entry(-1, 2, 2), list_entry(2, 3, 3)},
               {},
               {list_entry(-1, 4, 4), list_entry(-1, 5, 5)},
               {list_entry(2, 6, 6), list_entry(1, 7, 7), list_entry(0, 8, 8)}});
  world.list_counts[10] = 1;
  world.campaign_lists[10][0] = list_entry(1, 9, 9);
  EXPECT_EQ(walk(1), (std::vector<Position>{{0, 0}, {3, 1}, {3, 2}, {10, 0}}));
  EXPECT_EQ(walk(2), (std::vector<Position>{{0, 2}, {3, 0}}));
  EXPECT_EQ(walk(3), std::vector<Position>{});
}

TEST_F(ListCursorTest, SiteIndexZeroIsUsable) {
  store_lists({{list_entry(0, 1, 1)}});
  EXPECT_EQ(walk(1), (std::vector<Position>{{0, 0}}));
}

TEST_F(ListCursorTest, ExhaustedCursorStaysPastTheLastList) {
  store_lists({{list_entry(0, 1, 1)}});
  reset_list_cursor();
  EXPECT_EQ(advance_list_cursor(1), 1);
  EXPECT_EQ(advance_list_cursor(1), 0);
  EXPECT_EQ(world.list_cursor.category, 11);
  EXPECT_EQ(world.list_cursor.index, -1);
  EXPECT_EQ(advance_list_cursor(1), 0);
  EXPECT_EQ(world.list_cursor.category, 11);
  EXPECT_EQ(world.list_cursor.index, -1);
}

TEST_F(ListCursorTest, ResetStandsBeforeTheFirstEntry) {
  world.list_cursor = {7, 3};
  reset_list_cursor();
  EXPECT_EQ(world.list_cursor.category, 0);
  EXPECT_EQ(world.list_cursor.index, -1);
}

}  // namespace
