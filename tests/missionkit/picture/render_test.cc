// The losses render crosses out: as many records as the file announces and
// holds whole.
#include "missionkit/picture/render.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mg {

namespace {

std::string losses_bytes(uint16_t announced, const std::vector<LossRecord>& records) {
  std::string bytes(sizeof announced, '\0');
  std::memcpy(bytes.data(), &announced, sizeof announced);
  for (const LossRecord& record : records) {
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return bytes;
}

TEST(LossRecords, TakesTheAnnouncedRecordsThatAreWhole) {
  const LossRecord a{3, 4, 7, {}}, b{250, 1, 0, {}};
  struct Case {
    std::string bytes;
    size_t records;
  };
  const Case cases[] = {
      {"", 0},
      {"\x01", 0},
      {losses_bytes(0, {a}), 0},                          // announced none
      {losses_bytes(2, {a, b}), 2},                       //
      {losses_bytes(1, {a, b}), 1},                       // more than announced
      {losses_bytes(3, {a, b}), 2},                       // fewer than announced
      {losses_bytes(2, {a, b}).substr(0, 2 + 6 + 5), 1},  // the last one cut
  };
  for (const Case& c : cases) {
    const std::vector<LossRecord> records = kit::loss_records(c.bytes);
    ASSERT_EQ(records.size(), c.records) << c.bytes.size() << " bytes";
    if (!records.empty()) {
      EXPECT_EQ(records[0].cell_x, 3);
      EXPECT_EQ(records[0].cell_y, 4);
      EXPECT_EQ(records[0].element_number, 7);
    }
  }
}

}  // namespace

}  // namespace mg
