// The framing a tool learns from the theatre data reader: the skipped record
// count, the skip length, and whether the file holds its last word.
#include "world/theatre_data.h"

#include <gtest/gtest.h>

#include "driver/world_store.h"
#include "support/world_files.h"

namespace {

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
    EXPECT_EQ(read_theatre_data(dir.file("w.dat"), &framing).kind, LoadStatus::kOk) << c.name;
    EXPECT_EQ(framing.skipped_records, c.skipped) << c.name;
    EXPECT_EQ(framing.skip_length, c.skip_length) << c.name;
    EXPECT_EQ(framing.complete, c.complete) << c.name;
  }
}

}  // namespace
