/*
 * Tables of boundary values pin the conversions between cells, fine positions and coarse values,
 * down to sign and 16-bit wrap.
 */
#include "model/units.h"

#include <gtest/gtest.h>

namespace mg {

TEST(Units, FinePositionWidensTheOffsetWithItsSign) {
  struct Case {
    int cell;
    int16_t offset;
    int32_t fine;
  };
  // A cell is 4096 fine units wide and the signed offset is added to it: cell 10 with offset -5 is
  // 10 * 4096 - 5 = 40955.
  for (const Case& c :
       {Case{0, 0, 0}, Case{1, 16, 4112}, Case{255, 4095, 1048575}, Case{10, -5, 40955},
        Case{0, -1, -1}, Case{0, -32768, -32768}, Case{255, 32767, 1077247}}) {
    EXPECT_EQ(fine_position(c.cell, c.offset), c.fine) << c.cell << " " << c.offset;
  }
}

TEST(Units, CoarseRoundsByAnArithmeticShiftAndWrapsAt32768) {
  struct Case {
    int32_t fine;
    int16_t coarse;
  };
  // Half a coarse unit, 16, is added before the shift by 5: 1048560 + 16 is 32768 * 32, and 32768
  // as int16_t is -32768; -49 + 16 = -33 shifts down to -2.
  for (const Case& c : {Case{0, 0}, Case{15, 0}, Case{16, 1}, Case{4112, 129}, Case{1048559, 32767},
                        Case{1048560, -32768}, Case{1048575, -32768}, Case{2097136, 0},
                        Case{-16, 0}, Case{-17, -1}, Case{-48, -1}, Case{-49, -2}}) {
    EXPECT_EQ(coarse_from_fine(c.fine), c.coarse) << c.fine;
  }
}

TEST(Units, FineFromCoarseTakesTheCoarseValueUnsigned) {
  EXPECT_EQ(fine_from_coarse(0), 0);
  EXPECT_EQ(fine_from_coarse(129), 4128);
  // The same bits read unsigned are 32768, and 32768 * 32 = 1048576.
  EXPECT_EQ(fine_from_coarse(-32768), 1048576);
  EXPECT_EQ(fine_from_coarse(-1), 65535 * 32);
}

TEST(Units, CellNumberPutsTheColumnInTheLowByte) {
  EXPECT_EQ(cell_number(0, 0), 0);
  EXPECT_EQ(cell_number(52, 18), 18 * 256 + 52);
  EXPECT_EQ(cell_number(255, 255), 0xFFFF);
}

TEST(Units, MapBytesAreSigned) {
  EXPECT_EQ(map_value(0x28), 40);
  EXPECT_EQ(map_value(0x7F), 127);
  EXPECT_EQ(map_value(0x80), -128);
  EXPECT_EQ(map_value(0xA0), -96);
  EXPECT_EQ(map_value(0xFF), -1);
}

}  // namespace mg
