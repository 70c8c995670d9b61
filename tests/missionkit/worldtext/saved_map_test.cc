// The saved map, which every historical run copies over ds.wld, travels with
// the world's text: a map edit survives a historical run, a saved map that
// differs comes back byte for byte, and check says when the two differ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map_pictures.h"
#include "missionkit/worldtext/map_palette.h"
#include "support/run_binary.h"
#include "support/world_files.h"

namespace mg {

namespace kit {

namespace {

// Each test gets a fresh temporary directory with a sample world ds in w, made by the missionkit
// binary itself with a fixed seed, so tests may overwrite its files freely.
class SavedMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.make_directory("w");
    const RunResult made = run_missionkit(dir_.file("w"), {"sample-world", ".", "--seed", "9"});
    ASSERT_EQ(made.exit_code, 0) << made.console;
  }
  // Runs in the temporary directory, so the paths in the console text are relative: w to read,
  // text to write.
  RunResult export_world() { return run_missionkit(dir_.path(), {"export", "w", "ds", "text"}); }
  TempDir dir_;
};

// One byte a cell, 256 x 256; bytes after the first 65536 are left out, and a shorter map must not
// be passed.
std::vector<uint8_t> cells_of(const std::string& map) {
  return std::vector<uint8_t>(map.begin(), map.begin() + 65536);
}

// The reproduction: an edited picture, re-saved by an editor that reversed
// its palette, imported, then a historical run: the edit stays.
TEST_F(SavedMapTest, AMapEditSurvivesAHistoricalRun) {
  // The test rests on this: with both files equal, export records the saved map in the YAML
  // without a picture of its own.
  ASSERT_EQ(dir_.read("w/ds.sav"), dir_.read("w/ds.wld"));
  const RunResult exported = export_world();
  ASSERT_EQ(exported.exit_code, 0) << exported.console;
  EXPECT_EQ(exported.console, "world ds of w exported to text: ds.yaml, ds-map.png\n");
  EXPECT_FALSE(dir_.exists("text/ds.sav") || dir_.exists("text/ds-saved-map.png"));
  EXPECT_NE(dir_.read("text/ds.yaml").find("\nsaved_map:"), std::string::npos);

  std::vector<uint8_t> cells = cells_of(dir_.read("w/ds.wld"));
  // Row 200, column 17: index 51217.
  const int cell = 200 * 256 + 17;
  cells[cell] = static_cast<uint8_t>(cells[cell] == 1 ? 2 : 1);  // another terrain
  // The reversed palette changes every index but no colour, so the edit comes through only if
  // import goes by colour.
  dir_.write("text/ds-map.png", resaved_picture(cells, map_palette(), Resave::kReversedPalette));
  const RunResult imported = run_missionkit(dir_.path(), {"import", "text", "w3"});
  ASSERT_EQ(imported.exit_code, 0) << imported.console;
  EXPECT_EQ(imported.console, "world ds imported from text/ds.yaml into w3: 7 files\n");
  const std::string edited(cells.begin(), cells.end());
  EXPECT_EQ(dir_.read("w3/ds.wld"), edited);
  // The YAML ties the saved map to the world map, so the edit must reach both files.
  EXPECT_EQ(dir_.read("w3/ds.sav"), edited);
  // The historical run copies ds.sav over ds.wld; a ds.sav with the old terrain would undo the
  // edit here.
  const RunResult historical = run_missiongen(dir_.file("w3"), {"ds", "-5", "7007"});
  ASSERT_EQ(historical.exit_code, 0) << historical.console;
  EXPECT_EQ(dir_.read("w3/ds.wld"), edited);
}

TEST_F(SavedMapTest, ASavedMapThatDiffersComesBackAndCheckNotesIt) {
  std::string saved = dir_.read("w/ds.sav");
  saved[5] = static_cast<char>(saved[5] == 1 ? 2 : 1);
  // This is cell 4464, a different one from cell 5 above, so exactly two cells differ.
  saved[70000 % 65536] = static_cast<char>(saved[70000 % 65536] == 1 ? 2 : 1);
  // Four bytes past the 65536 cells, which no pixel can show, must come back as well.
  saved += "tail";
  dir_.write("w/ds.sav", saved);
  const RunResult exported = export_world();
  ASSERT_EQ(exported.exit_code, 0) << exported.console;
  EXPECT_EQ(exported.console,
            "world ds of w exported to text: ds.yaml, ds-map.png, ds-saved-map.png\n");
  const std::string yaml = dir_.read("text/ds.yaml");
  EXPECT_NE(yaml.find("  picture: \"ds-saved-map.png\""), std::string::npos) << yaml;
  EXPECT_NE(yaml.find("# Every historical run (mode -5) first copies ds.sav over ds.wld,"),
            std::string::npos);
  ASSERT_EQ(run_missionkit(dir_.path(), {"import", "text", "w3"}).exit_code, 0);
  EXPECT_EQ(dir_.read("w3/ds.sav"), saved);
  EXPECT_EQ(dir_.read("w3/ds.wld"), dir_.read("w/ds.wld"));

  // Without the tail only the two changed cells are left as a difference, which is the count the
  // note gives.
  dir_.write("w/ds.sav", saved.substr(0, 65536));
  const RunResult checked = run_missionkit(dir_.path(), {"check", "w", "ds", "--seeds", "0-3"});
  EXPECT_NE(checked.console.find("note   w/ds.sav: 2 cells differ from ds.wld; every historical "
                                 "run replaces ds.wld with the saved map\n"),
            std::string::npos)
      << checked.console;
}

TEST_F(SavedMapTest, ASavedMapLargerThanItsKindCanNeedIsNotExported) {
  // 2^20 + 1 = 1048577 bytes, far above the limit of 131072, which is twice the 65536 cells.
  dir_.write("w/ds.sav", std::string((1 << 20) + 1, '\x02'));
  const RunResult refused = export_world();
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.console,
            "missionkit: export: w/ds.sav: 1048577 bytes, more than the 131072 a file of its kind "
            "can need; not read\n");
  // The refusal comes before any output: not even the directory is made.
  EXPECT_FALSE(dir_.exists("text"));
}

}  // namespace

}  // namespace kit

}  // namespace mg
