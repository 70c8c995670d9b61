// World files that break their format's limits: one clear line naming the
// file and the problem, the key wait and exit code of that file's message,
// before any draw and before any mission file.
#include <gtest/gtest.h>

#include "e2e/fatal_case.h"

namespace mg {

namespace {

using Names = std::vector<std::string>;
// The two lists show how far a run got before it ended. Site file and theatre data errors leave
// only the four world files, while range file errors come after w.all has been created. A change
// in the loading order would therefore show up here even if every message stayed the same.
const Names kBeforeRunLog = {"w.dat", "w.mis", "w.rng", "w.wld"};
const Names kAfterRunLog = {"w.all", "w.dat", "w.mis", "w.rng", "w.wld"};

// The small free world with one of its files replaced.
std::function<void(const TempDir&)> world_with(const char* file, std::string bytes) {
  // Captured by value because the lambda runs later, when the case is executed. Only the pointer
  // of the file name is kept, so callers must pass a string that outlives the case, such as a
  // literal.
  return [file, bytes](const TempDir& dir) {
    small_free_world().write(dir, "w");
    // Must follow the world's own write, which would otherwise put the sound file back.
    dir.write(file, bytes);
  };
}

// Builds a complete header of 34 bytes: the count word, then 16 pairs of first and last row. The
// count is independent of the pairs filled in, so a header can announce 17 or -1 ranges and still
// have its full length.
std::string ranges_header(int16_t count, uint8_t first, uint8_t last, int pairs = 1) {
  std::string bytes = word(count);
  for (int r = 0; r < 16; ++r) {
    bytes.push_back(r < pairs ? static_cast<char>(first) : '\0');
    bytes.push_back(r < pairs ? static_cast<char>(last) : '\0');
  }
  return bytes;
}

TEST(BadWorldFiles, EachGivesOneClearLine) {
  // Tile codes 40 and 41 are in order, so a count of 3 over these two sites fails on the length
  // alone.
  const std::string two_sites = bytes_of(make_site(40, 1)) + bytes_of(make_site(41, 1));
  const std::string sites = "Bad World Specified --> w.mis: ";
  const std::string ranges = "Bad Range File Specified --> w.rng: ";
  const std::string theatre = "Bad Theatre Data Specified --> w.dat: ";
  // Each case breaks one rule and keeps the rest of its file plausible. Eight ranges over rows 0
  // to 255 make 8 * 256 = 2048 rows, one above the limit, and all their 32-byte masks are supplied
  // so that the file is not short. Rows 0 to 3 need 4 masks but get 3.
  const FatalCase cases[] = {
      {"site count above 100",
       world_with("w.mis", word(101) + std::string(101 * 158, '\0')),
       {"w", "-1", "1"},
       sites + "site count 101 is outside 0 to 100\r\n",
       2,
       true,
       kBeforeRunLog},
      {"negative site count",
       world_with("w.mis", word(-1)),
       {"w", "-1", "1"},
       sites + "site count -1 is outside 0 to 100\r\n",
       2,
       true,
       kBeforeRunLog},
      {"site file shorter than its count",
       world_with("w.mis", word(3) + two_sites),
       {"w", "-1", "1"},
       sites + "the file ends before its 3 sites\r\n",
       2,
       true,
       kBeforeRunLog},
      {"empty site file",
       world_with("w.mis", ""),
       {"w", "-1", "1"},
       sites + "the file is too short to hold its site count\r\n",
       2,
       true,
       kBeforeRunLog},
      {"sites out of order",
       world_with("w.mis", site_file({make_site(41, 1), make_site(40, 1), make_site(42, 1)})),
       {"w", "-1", "1"},
       sites + "site 1 (stmp 40) is out of order: the sites must be sorted by tile code\r\n",
       2,
       true,
       kBeforeRunLog},
      {"map point count above 110",
       world_with("w.dat", word(111) + std::string(1200, '\0')),
       {"w", "-1", "1"},
       theatre + "map point count 111 is outside 0 to 110\r\n",
       2,
       true,
       kBeforeRunLog},
      {"negative map point count",
       world_with("w.dat", word(-1) + std::string(100, '\0')),
       {"w", "-1", "1"},
       theatre + "map point count -1 is outside 0 to 110\r\n",
       2,
       true,
       kBeforeRunLog},
      {"range count above 16",
       world_with("w.rng", ranges_header(17, 0, 0, 16)),
       {"w", "-1", "1"},
       ranges + "range count 17 is outside 0 to 16\r\n",
       2,
       true,
       kAfterRunLog},
      {"negative range count",
       world_with("w.rng", ranges_header(-1, 0, 0)),
       {"w", "-1", "1"},
       ranges + "range count -1 is outside 0 to 16\r\n",
       2,
       true,
       kAfterRunLog},
      {"last row below the first",
       world_with("w.rng", ranges_header(1, 9, 8)),
       {"w", "-1", "1"},
       ranges + "range 0 ends at row 8, before its first row 9\r\n",
       2,
       true,
       kAfterRunLog},
      {"more than 2047 mask rows",
       world_with("w.rng", ranges_header(8, 0, 255, 8) + std::string(2048 * 32, '\0')),
       {"w", "-1", "1"},
       ranges + "the ranges hold 2048 mask rows, more than 2047\r\n",
       2,
       true,
       kAfterRunLog},
      {"range file shorter than its masks",
       world_with("w.rng", ranges_header(1, 0, 3) + std::string(3 * 32, '\xFF')),
       {"w", "-1", "1"},
       ranges + "the file ends before its 4 mask rows\r\n",
       2,
       true,
       kAfterRunLog},
      {"range file shorter than its header",
       world_with("w.rng", word(1) + "\x01\x02"),
       {"w", "-1", "1"},
       ranges + "the file is too short to hold its header\r\n",
       2,
       true,
       kAfterRunLog},
  };
  for (const FatalCase& c : cases) expect_fatal(c);
}

}  // namespace

}  // namespace mg
