// Edits made in the YAML reach the generator: a site's group changes check's
// verdict, and a range's span changes which cells free missions strike.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/missiongen.h"
#include "missionkit/check/check.h"
#include "missionkit/kit/record_nodes.h"
#include "missionkit/sample/sample_world.h"
#include "missionkit/worldtext/yaml_writer.h"
#include "output/mission_file.h"
#include "support/world_files.h"
#include "world_text_support.h"

namespace mg {

namespace kit {

namespace {

// The text with from replaced by to at its first place after anchor.
std::string edited(std::string text, const std::string& anchor, const std::string& from,
                   const std::string& to) {
  const size_t at = text.find(from, text.find(anchor));
  EXPECT_NE(text.find(anchor), std::string::npos) << anchor;
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The world's files of the YAML, imported.
WorldBytes imported_bytes(MemoryFiles& store) {
  Result<ImportedWorld> imported = import_store(store, "w");
  EXPECT_TRUE(imported.ok()) << imported.failure().message;
  return imported.ok() ? imported.value().bytes : WorldBytes{};
}

MemoryFiles run_store(const WorldBytes& bytes) {
  MemoryFiles files;
  const ImportedWorld world{bytes, {}, {}};
  for (const auto& [name, content] : files_to_write(world, "w", "w")) files.write(name, content);
  return files;
}

MissionFile free_mission(const WorldBytes& bytes, int seed) {
  MemoryFiles files = run_store(bytes);
  const RunOutcome run = run_generator({"w", "-1", std::to_string(seed)}, files);
  EXPECT_EQ(run.exit_code, 0) << run.console;
  MissionFile mission{};
  const std::string written = files.content(kMissionFileName);
  if (written.size() == sizeof mission) std::memcpy(&mission, written.data(), sizeof mission);
  return mission;
}

std::string check_of(const WorldBytes& bytes, int& faults) {
  TempDir dir;
  const MemoryFiles files = run_store(bytes);
  for (const auto& [name, content] : files.files()) dir.write(name, content);
  dir.write("ds.sav", bytes.map);  // what historical runs restore
  return check_world(dir.path(), "w", {0, 127}, faults);
}

TEST(WorldTextEdit, AGroupOutsideOneToSixMakesCheckFindAFault) {
  const SampleWorld sample = make_sample_world(1);
  const WorldFileSet files = {{"w.dat", theatre_file_bytes(sample)},
                              {"w.wld", std::string(sample.map.begin(), sample.map.end())},
                              {"w.mis", site_file_bytes(sample)},
                              {"w.rng", range_file_bytes(sample)},
                              {"w.rel", real_mission_file_bytes(sample)},
                              {"balance.cmp", balance_file_bytes(sample)}};
  MemoryFiles store = exported_store(world_bytes(files, "w"), "w");
  int faults = -1;
  const std::string sound = check_of(imported_bytes(store), faults);
  EXPECT_EQ(faults, 0) << sound;

  // The primary of seed 0's free mission moves to a group with no group_table row.
  const Site primary = free_mission(imported_bytes(store), 0).sites[0];
  store.write("w.yaml", edited(store.content("w.yaml"), "name: " + yaml_quoted(site_name(primary)),
                               "group: " + std::to_string(primary.group), "group: 7"));
  const std::string report = check_of(imported_bytes(store), faults);
  EXPECT_GT(faults, 0) << report;
  EXPECT_NE(report.find("(stmp " + std::to_string(primary.stmp) +
                        ") has group 7, outside 1 to 6: the mission writer refuses it"),
            std::string::npos)
      << report;
}

// How many of the free missions of seeds 0 to 199 strike cell (x, y).
int missions_striking(const WorldBytes& bytes, int x, int y) {
  int striking = 0;
  for (int seed = 0; seed < 200; ++seed) {
    for (const TargetSlot& slot : free_mission(bytes, seed).target_slots) {
      striking += (slot.fine_x >> 12) == x && (slot.fine_y >> 12) == y;
    }
  }
  return striking;
}

// Cell (5, 1) carries the code of site 0 in range 0, whose row 1 spans
// columns 0 to 127; starting the span at column 6 leaves the cell out.
TEST(WorldTextEdit, NarrowingASpanTakesItsCellsOutOfTheFreeMissions) {
  MemoryFiles store = exported_store(world_bytes(sample_world("w"), "w"), "w");
  EXPECT_GT(missions_striking(imported_bytes(store), 5, 1), 0);
  store.write("w.yaml",
              edited(store.content("w.yaml"), "- first_row: 0", "1: [[0, 127]]", "1: [[6, 127]]"));
  EXPECT_EQ(missions_striking(imported_bytes(store), 5, 1), 0);
}

}  // namespace

}  // namespace kit

}  // namespace mg
