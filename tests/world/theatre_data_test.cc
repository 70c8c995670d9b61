/*
 * Checks the theatre reader, which takes a real file from a scratch directory and fills the global
 * world. Since that store is shared by the whole program, it is reset before each test, and before
 * each case of the framing test. Some tests call read_theatre_data with a full path and look at
 * the status it returns; others call load_theatre_data, which takes the path without its
 * extension, answers 1 or 0 and leaves the file name in the text buffer.
 */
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
  // Three skipped records of 38 bytes make the 114 filler bytes; if they were not passed over
  // exactly, 0xEE would turn up in the waypoints. The -6 is the skip length, which may be
  // negative.
  const std::string bytes = word(2) + word(0x1111) + word(0x2222) + bytes_of(map_point(10, 20)) +
                            bytes_of(map_point(-30, 40)) + word(3) + std::string(114, '\xEE') +
                            bytes_of(waypoints) + bytes_of(slots) + word(-6) + word(0) + word(0);
  dir.write("w.dat", bytes);
  // The file holds two target slots, so the third must keep what it had before the read.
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
  // 6 bytes of header, 2 for the skipped count, 48 of waypoints, 28 of slots and 6 for the three
  // last words make 90.
  ASSERT_EQ(dir.read("w.dat").size(), 90u);
  ASSERT_EQ(read_theatre_data(name()).kind, LoadStatus::kOk);
  EXPECT_EQ(world.map_point_count, 0);
  EXPECT_EQ(+world.target_slots[0].tag, 5);
  EXPECT_EQ(+world.target_slots[1].tag, 6);
}

TEST_F(TheatreData, MissingFileIsSilentAndLeavesItsNameInTheTextBuffer) {
  // The filler shows which bytes the loader writes, and the terminator keeps the buffer a valid
  // string.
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
    // The 2000 bytes are more than 110 points and the rest of the file need, so only the count can
    // cause a refusal.
    dir.write("w.dat", word(count) + std::string(2000, '\0'));
    const LoadStatus status = read_theatre_data(name());
    EXPECT_EQ(status.kind, LoadStatus::kBad);
    EXPECT_EQ(status.problem,
              name() + ": map point count " + std::to_string(count) + " is outside 0 to 110");
  }
  dir.write("w.dat", word(110) + std::string(2000, '\0'));
  EXPECT_EQ(read_theatre_data(name()).kind, LoadStatus::kOk);
}

// The framing a tool learns from the reader: the skipped record count, the
// skip length, and whether the file holds its last word.
// N map points, K skipped records, L bytes before the two last words.
std::string theatre_bytes(int16_t points, int16_t skipped, int16_t skip_length, size_t cut = 0) {
  std::string out = word(points) + word(0) + word(0);
  out += std::string(10 * static_cast<size_t>(points), '\1');
  out += word(skipped) + std::string(38 * static_cast<size_t>(skipped), '\2');
  out += std::string(48 + 28, '\0');
  out += word(skip_length);
  // A negative length is stored in its word but adds no bytes: it sends the reader back over what
  // it has already passed.
  if (skip_length > 0) out += std::string(static_cast<size_t>(skip_length), '\3');
  out += word(0) + word(0);
  return out.substr(0, out.size() - cut);
}

TEST(TheatreDataFramingTest, ReportsTheSkipsAndWhetherTheFileIsWhole) {
  // With one point the skip word ends at byte 96 of 100, and going back 20 lands on byte 76,
  // inside the slots, where two words can still be read. With no points it ends at 86, so -200
  // would land before the start.
  const struct {
    const char* name;
    std::string bytes;
    int16_t skipped, skip_length;
    bool complete;
  } kCases[] = {
      {"the smallest file, 90 bytes", theatre_bytes(0, 0, 0), 0, 0, true},
      {"points, records and a skip", theatre_bytes(3, 2, 5), 2, 5, true},
      {"a negative skip into the slots", theatre_bytes(1, 0, -20), 0, -20, true},
      {"the last word cut", theatre_bytes(2, 1, 0, 1), 1, 0, false},
      {"cut inside the waypoints", theatre_bytes(2, 0, 0, 40), 0, 0, false},
      {"a skip before the file's start", theatre_bytes(0, 0, -200), 0, -200, false},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    dir.write("w.dat", c.bytes);
    reset_world_store();
    TheatreDataFraming framing;
    // The status is kOk for the cut files too; only framing.complete tells them from whole ones.
    EXPECT_EQ(read_theatre_data(dir.file("w.dat"), &framing).kind, LoadStatus::kOk) << c.name;
    EXPECT_EQ(framing.skipped_records, c.skipped) << c.name;
    EXPECT_EQ(framing.skip_length, c.skip_length) << c.name;
    EXPECT_EQ(framing.complete, c.complete) << c.name;
  }
}

}  // namespace
