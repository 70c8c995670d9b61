/*
 * Compares report text byte for byte with what the formatting functions return. Fixed cases show
 * the layout of numbers, the seed line and a target piece, and a sweep then holds the number
 * formatting against snprintf. The last test logs to an in-memory file and reads the text back by
 * the name the file was created under.
 */
#include "output/run_report.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "base/memory_files.h"
#include "model/site_table.h"

namespace mg {

namespace {

TEST(RunReport, SixDigitsKeepsTheSignBeforeTheZeros) {
  struct Case {
    int value;
    const char* text;
  };
  // Six counts digits, not characters, so a minus sign makes the text longer, and numbers of more
  // digits are not cut. The smallest int is written as a difference because 2147483648 does not
  // fit an int.
  for (const Case& c : {Case{0, "000000"}, Case{8, "000008"}, Case{32767, "032767"},
                        Case{32768, "032768"}, Case{-5, "-000005"}, Case{-32768, "-032768"},
                        Case{1234567, "1234567"}, Case{-2147483647 - 1, "-2147483648"}}) {
    EXPECT_EQ(six_digits(c.value), c.text);
  }
}

TEST(RunReport, SeedLineIsUnsignedAndEndsTheLine) {
  EXPECT_EQ(seed_line(42), "seed: 000042\r\n");
  EXPECT_EQ(seed_line(65535), "seed: 065535\r\n");
  EXPECT_EQ(seed_line(4464), "seed: 004464\r\n");
}

// The numbers are formatted by hand; they are what printf's formats give,
// for every seed and every value a run reports, and the ends of int.
TEST(RunReport, NumbersAreThoseOfPrintf) {
  char text[32];
  for (int value = -70000; value <= 70000; ++value) {
    std::snprintf(text, sizeof text, "%6.6d", value);
    ASSERT_EQ(six_digits(value), text);
  }
  for (const int value : {INT_MIN, INT_MIN + 1, -999999, -1000000, 999999, 1000000, INT_MAX}) {
    std::snprintf(text, sizeof text, "%6.6d", value);
    EXPECT_EQ(six_digits(value), text);
  }
  // The counter is wider than the seed: a uint16_t would wrap to 0 after 65535 and the loop would
  // not end.
  for (unsigned seed = 0; seed <= 65535; ++seed) {
    std::snprintf(text, sizeof text, "seed: %6.6u\r\n", seed);
    ASSERT_EQ(seed_line(static_cast<uint16_t>(seed)), text);
  }
}

TEST(RunReport, TargetPieceGivesColumnThenRow) {
  // The cell carries its row in the high byte: 3 * 256 + 10 prints as x 10, y 3.
  EXPECT_EQ(target_piece("snum", 12, 200, 3 * 256 + 10),
            "snum: 000012  stmp: 000200  x: 000010  y: 000003  ");
  EXPECT_EQ(target_piece("tnum", 0, 0, 0xFFFF),
            "tnum: 000000  stmp: 000000  x: 000255  y: 000255  ");
}

TEST(RunReport, FailedPrimaryPrintsTheRecordsCurrentCell) {
  SiteTable sites;
  sites.count = 8;
  sites[7].stmp = 35;
  sites[7].cell = 10 * 256 + 5;
  MemoryFiles files;
  log_failed_primary(7, sites, **files.create("w.all"));
  EXPECT_EQ(files.content("w.all"),
            "              pnum: 000007  stmp: 000035  x: 000005  y: 000010  "
            "Primary could not generate a base !!\r\n");
}

}  // namespace

}  // namespace mg
