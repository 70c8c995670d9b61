#include "output/run_report.h"

#include <gtest/gtest.h>

#include "driver/world_store.h"
#include "support/world_files.h"

namespace {

TEST(RunReport, SixDigitsKeepsTheSignBeforeTheZeros) {
  struct Case {
    int16_t value;
    const char* text;
  };
  for (const Case& c : {Case{0, "000000"}, Case{8, "000008"}, Case{32767, "032767"},
                        Case{-5, "-000005"}, Case{-32768, "-032768"}}) {
    EXPECT_EQ(six_digits(c.value), c.text);
  }
}

TEST(RunReport, SeedLineIsUnsignedAndEndsTheLine) {
  EXPECT_EQ(seed_line(42), "seed: 000042\r\n");
  EXPECT_EQ(seed_line(65535), "seed: 065535\r\n");
  EXPECT_EQ(seed_line(4464), "seed: 004464\r\n");
}

TEST(RunReport, TargetPieceGivesColumnThenRow) {
  EXPECT_EQ(target_piece("snum", 12, 200, 3 * 256 + 10),
            "snum: 000012  stmp: 000200  x: 000010  y: 000003  ");
  EXPECT_EQ(target_piece("tnum", 0, 0, 0xFFFF),
            "tnum: 000000  stmp: 000000  x: 000255  y: 000255  ");
}

TEST(RunReport, FailedPrimaryPrintsTheRecordsCurrentCell) {
  reset_world_store();
  world.site_count = 8;
  world.site_table[7].stmp = 35;
  world.site_table[7].cell = 10 * 256 + 5;
  TempDir dir;
  BinaryFile log = BinaryFile::open(dir.file("w.all"), "wb");
  log_failed_primary(log, 7);
  log.close();
  EXPECT_EQ(dir.read("w.all"),
            "              pnum: 000007  stmp: 000035  x: 000005  y: 000010  "
            "Primary could not generate a base !!\r\n");
}

}  // namespace
