#include "world/theatre_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "driver/world_store.h"
#include "support/world_files.h"

// Packed record fields are read with a unary +: the assertion macros take
// references, which a packed field cannot give.

namespace {

class TheatreData : public ::testing::Test {
 protected:
  void SetUp() override { reset_world_store(); }
  std::string name() const { return dir.file("w.dat"); }
  TempDir dir;
};

TEST_F(TheatreData, PassesOverTheSkippedRecordsAndTheSkipLength) {
  Waypoint waypoints[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, 10, -11, 12}, {13, 14, 15, 16}};
  TargetSlot slots[2] = {{21, 22, 23, 24, 25}, {-31, 32, 33, -34, 35}};
  const std::string bytes = word(2) + word(0x1111) + word(0x2222) + bytes_of(map_point(10, 20)) +
                            bytes_of(map_point(-30, 40)) + word(3) + std::string(114, '\xEE') +
                            bytes_of(waypoints) + bytes_of(slots) + word(-6) + word(0) + word(0);
  dir.write("w.dat", bytes);
  world.target_slots[2].tag = 77;
  ASSERT_EQ(read_theatre_data(name()).kind, LoadStatus::kOk);
  EXPECT_EQ(world.map_point_count, 2);
  EXPECT_EQ(bytes_of(world.map_points[0]), bytes_of(map_point(10, 20)));
  EXPECT_EQ(bytes_of(world.map_points[1]), bytes_of(map_point(-30, 40)));
  EXPECT_EQ(bytes_of(world.waypoints), bytes_of(waypoints));
  EXPECT_EQ(std::memcmp(world.target_slots, slots, sizeof slots), 0);
  EXPECT_EQ(+world.target_slots[2].tag, 77);
}

TEST_F(TheatreData, EmptyTheatreIs90Bytes) {
  dir.write("w.dat", theatre_file({}, 5, 6));
  ASSERT_EQ(dir.read("w.dat").size(), 90u);
  ASSERT_EQ(read_theatre_data(name()).kind, LoadStatus::kOk);
  EXPECT_EQ(world.map_point_count, 0);
  EXPECT_EQ(+world.target_slots[0].tag, 5);
  EXPECT_EQ(+world.target_slots[1].tag, 6);
}

TEST_F(TheatreData, MissingFileIsSilentAndLeavesItsNameInTheTextBuffer) {
  std::memset(world.text_buffer, 'x', sizeof world.text_buffer);
  world.text_buffer[sizeof world.text_buffer - 1] = '\0';
  EXPECT_EQ(load_theatre_data(dir.file("w")), 0);
  const std::string expected = dir.file("w.dat");
  EXPECT_EQ(std::string(world.text_buffer), expected);
  // Past the terminator the buffer keeps what it held.
  EXPECT_EQ(world.text_buffer[expected.size() + 1], 'x');
  EXPECT_EQ(world.map_point_count, 0);
}

TEST_F(TheatreData, LoadedFileLeavesItsNameInTheTextBuffer) {
  dir.write("w.dat", theatre_file({map_point(1, 2)}));
  EXPECT_EQ(load_theatre_data(dir.file("w")), 1);
  EXPECT_EQ(std::string(world.text_buffer), dir.file("w.dat"));
  EXPECT_EQ(world.map_point_count, 1);
}

TEST_F(TheatreData, MapPointCountOutsideTheTableIsBad) {
  for (int16_t count : {111, -1, 32767}) {
    dir.write("w.dat", word(count) + std::string(2000, '\0'));
    const LoadStatus status = read_theatre_data(name());
    EXPECT_EQ(status.kind, LoadStatus::kBad);
    EXPECT_EQ(status.problem,
              name() + ": map point count " + std::to_string(count) + " is outside 0 to 110");
  }
  dir.write("w.dat", word(110) + std::string(2000, '\0'));
  EXPECT_EQ(read_theatre_data(name()).kind, LoadStatus::kOk);
}

}  // namespace
