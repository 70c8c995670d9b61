#include "output/mission_file.h"

#include <gtest/gtest.h>

#include "base/memory_files.h"
#include "model/invocation.h"
#include "model/site_table.h"
#include "model/theatre.h"
#include "support/mission_bytes.h"
#include "support/world_files.h"

namespace mg {

// Packed record fields are read with a unary +: the assertion macros take
// references, which a packed field cannot give.

namespace {

Site site_at(const std::string& bytes, size_t offset) {
  return record_at<Site>(bytes, offset);
}

class MissionFile : public ::testing::Test {
 protected:
  void SetUp() override {
    sites.count = 3;
    for (int s = 0; s < 3; ++s) {
      sites[s] = make_site(static_cast<uint8_t>(40 + s), 2);
      sites[s].cell = 0x1234;
    }
    set_slot(0, 0, 10 * 4096 + 7, 3 * 4096 + 4095);
    set_slot(1, 1, 5 * 4096, 6 * 4096);
    set_slot(2, 2, 0, 0);
  }

  void set_slot(int k, int16_t site, int32_t fine_x, int32_t fine_y) {
    theatre.target_slots[k].site_index = site;
    theatre.target_slots[k].fine_x = fine_x;
    theatre.target_slots[k].fine_y = fine_y;
  }
  std::string encode(const std::string& world_name, int16_t mission_number = 0) {
    return encode_mission_file(invocation(world_name), mission_number, theatre, sites);
  }
  // The command line "w 65535 ' -1'": mode 65535 reads as -1, seed -1 as 65535.
  static Invocation invocation(const std::string& world_name) {
    return Invocation{world_name, -1, 65535, ""};
  }

  SiteTable sites;
  Theatre theatre;
};

TEST_F(MissionFile, NameBytesAreTheFirstTwoAndFirstThreeCharacters) {
  for (const WorldNameBytes& c : kWorldNameBytes) {
    const std::string bytes = encode(c.name);
    ASSERT_EQ(bytes.size(), 664u);
    EXPECT_EQ(bytes.substr(0, 2), c.at_0) << c.name;
    EXPECT_EQ(bytes.substr(6, 4), c.at_6) << c.name;
  }
}

TEST_F(MissionFile, HeaderWords) {
  const std::string bytes = encode("w", -2);
  EXPECT_EQ(bytes.substr(2, 4), "\x05\x12\x05\x11");  // group 2
  EXPECT_EQ(bytes.substr(10, 8), std::string("\xD0\x02\xC0\x5D\x00\x00\xF0\x55", 8));
  EXPECT_EQ(bytes.substr(18, 14), std::string(14, ' '));
  EXPECT_EQ(u16_at(bytes, 32), 65535);  // seed " -1"
  EXPECT_EQ(u16_at(bytes, 34), 65535);  // mode "65535"
  EXPECT_EQ(u16_at(bytes, 36), 0xFFFE);
  EXPECT_EQ(bytes.substr(38, 42), std::string(42, ' '));
  EXPECT_EQ(u16_at(bytes, 80), 3);
  EXPECT_EQ(bytes.substr(82, 18), std::string(18, ' '));
}

TEST_F(MissionFile, EachSiteCellComesFromItsSlotsFinePosition) {
  // Negative positions shift arithmetically: column -1 is 255 of the row
  // before; a row of -1 keeps only its low byte.
  set_slot(1, 1, -5, 3 * 4096);
  set_slot(2, 2, 4096, -1);
  const uint16_t loaded_cell = sites[1].cell;
  const std::string bytes = encode("w");
  EXPECT_EQ(+site_at(bytes, 190).cell, 3 * 256 + 10);
  EXPECT_EQ(+site_at(bytes, 348).cell, 0x02FF);
  EXPECT_EQ(+site_at(bytes, 506).cell, 0xFF01);
  EXPECT_EQ(sites[1].cell, loaded_cell) << "the writer changed the site table";
  EXPECT_EQ(+site_at(bytes, 506).stmp, 42);
}

// A record named by two slots is written twice, each time with the cell of
// its own slot; the report, written after all three, shows the later cell.
TEST_F(MissionFile, ARecordInTwoSlotsIsWrittenTwice) {
  set_slot(2, 0, 9 * 4096, 8 * 4096);
  MemoryFiles files;
  ASSERT_TRUE(
      write_mission_file(invocation("w"), 0, theatre, sites, files, **files.create("w.all")).ok());
  const std::string bytes = files.content("missions.qvr");
  const std::string report = files.content("w.all");

  EXPECT_EQ(+site_at(bytes, 190).cell, 3 * 256 + 10);
  EXPECT_EQ(+site_at(bytes, 506).cell, 8 * 256 + 9);
  EXPECT_EQ(report,
            "base: 000001  "
            "pnum: 000000  stmp: 000040  x: 000009  y: 000008  "
            "snum: 000001  stmp: 000041  x: 000005  y: 000006  "
            "tnum: 000000  stmp: 000040  x: 000009  y: 000008  ");
}

}  // namespace

}  // namespace mg
