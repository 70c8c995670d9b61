/*
 * Tests the theatre data reader on files built byte by byte in memory. The fixture writes the
 * bytes under one name and reads them into a Theatre that is new for each test, so a test can fill
 * a field beforehand and see whether the read leaves it alone. The framing test hands the reader a
 * fourth argument and checks what comes back about the skipped parts and about files that end
 * early.
 */
#include "world/theatre_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/memory_files.h"
#include "support/world_files.h"
#include "world/world_files.h"

namespace mg {

// Packed record fields are read with a unary +: the assertion macros take
// references, which a packed field cannot give.

namespace {

class TheatreData : public ::testing::Test {
 protected:
  // Rewrites the file on each call, so one test can try several contents. The theatre is not
  // cleared here between calls.
  Status load(const std::string& bytes) {
    files.write(name(), bytes);
    return read_theatre_data(files, name(), theatre);
  }
  static std::string name() { return "w.dat"; }
  MemoryFiles files;
  Theatre theatre;
};

TEST_F(TheatreData, PassesOverTheSkippedRecordsAndTheSkipLength) {
  Waypoint waypoints[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, 10, -11, 12}, {13, 14, 15, 16}};
  TargetSlot slots[2] = {{21, 22, 23, 24, 25}, {-31, 32, 33, -34, 35}};
  // Three skipped records of 38 bytes make the 114 bytes of filler. The filler is 0xEE, so a
  // reader that stops short of the waypoints or runs past them gets values that fail the
  // comparison below.
  const std::string bytes = word(2) + word(0x1111) + word(0x2222) + bytes_of(map_point(10, 20)) +
                            bytes_of(map_point(-30, 40)) + word(3) + std::string(114, '\xEE') +
                            bytes_of(waypoints) + bytes_of(slots) + word(-6) + word(0) + word(0);
  // The file brings two slots only, so the value put in the third must survive the read.
  theatre.target_slots[2].tag = 77;
  ASSERT_TRUE(load(bytes).ok());
  EXPECT_EQ(theatre.map_point_count, 2);
  EXPECT_EQ(bytes_of(theatre.map_points[0]), bytes_of(map_point(10, 20)));
  EXPECT_EQ(bytes_of(theatre.map_points[1]), bytes_of(map_point(-30, 40)));
  EXPECT_EQ(bytes_of(theatre.waypoints), bytes_of(waypoints));
  EXPECT_EQ(std::memcmp(theatre.target_slots, slots, sizeof slots), 0);
  EXPECT_EQ(+theatre.target_slots[2].tag, 77);
}

TEST_F(TheatreData, EmptyTheatreIs90Bytes) {
  // Three words (6), the skipped record count (2), four waypoints (48), two slots (28), the skip
  // length (2) and two last words (4) add up to 90.
  ASSERT_EQ(theatre_file({}, 5, 6).size(), 90u);
  ASSERT_TRUE(load(theatre_file({}, 5, 6)).ok());
  EXPECT_EQ(theatre.map_point_count, 0);
  EXPECT_EQ(+theatre.target_slots[0].tag, 5);
  EXPECT_EQ(+theatre.target_slots[1].tag, 6);
}

// The campaign file keeps the theatre data file's name, whether or not the
// file was there.
TEST_F(TheatreData, MissingFileIsSilentAndKeepsTheTheatreEmpty) {
  // The plain reader reports the absence; load_theatre_data turns the same absence into success.
  EXPECT_TRUE(read_theatre_data(files, name(), theatre).cannot_open());
  EXPECT_TRUE(load_theatre_data(files, "w", theatre).ok());
  EXPECT_EQ(theatre_file_name("w"), name());
  EXPECT_EQ(theatre.map_point_count, 0);
}

TEST_F(TheatreData, LoadedFileIsNamedAfterTheWorld) {
  files.write(name(), theatre_file({map_point(1, 2)}));
  EXPECT_TRUE(load_theatre_data(files, "w", theatre).ok());
  EXPECT_EQ(theatre_file_name("w"), name());
  EXPECT_EQ(theatre.map_point_count, 1);
}

TEST_F(TheatreData, MapPointCountOutsideTheTableIsBad) {
  // One past the table, a negative count and the largest int16_t. With 111 points a whole file
  // needs 1200 bytes, so the 2000 zeros rule out a short file as the cause of the failure.
  for (int16_t count : {111, -1, 32767}) {
    const Status status = load(word(count) + std::string(2000, '\0'));
    EXPECT_EQ(status.code(), Code::kBadData);
    EXPECT_EQ(status.failure().message,
              name() + ": map point count " + std::to_string(count) + " is outside 0 to 110");
  }
  ASSERT_TRUE(load(word(110) + std::string(2000, '\0')).ok());
  EXPECT_EQ(theatre.map_point_count, 110);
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
  if (skip_length > 0) out += std::string(static_cast<size_t>(skip_length), '\3');
  out += word(0) + word(0);
  return out.substr(0, out.size() - cut);
}

TEST(TheatreDataFramingTest, ReportsTheSkipsAndWhetherTheFileIsWhole) {
  // The cut of 40 leaves 70 of 110 bytes, and the waypoints span 28 to 76. The skip of -20 goes
  // from offset 96 back to 76, within the slots at 66 to 94; -200 from offset 86 lands before the
  // file.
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
    MemoryFiles files({{"w.dat", c.bytes}});
    Theatre theatre;
    TheatreDataFraming framing;
    // A short file still reads as ok; only framing.complete tells it apart.
    EXPECT_TRUE(read_theatre_data(files, "w.dat", theatre, &framing).ok()) << c.name;
    EXPECT_EQ(framing.skipped_records, c.skipped) << c.name;
    EXPECT_EQ(framing.skip_length, c.skip_length) << c.name;
    EXPECT_EQ(framing.complete, c.complete) << c.name;
  }
}

}  // namespace

}  // namespace mg
