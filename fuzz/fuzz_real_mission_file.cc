// The real mission file reader and the historical draws on arbitrary bytes.
// The first four bytes set the theatre the file is checked against (range
// count, map point count) and the seed; the rest is <world>.rel. A run that
// gets through either ends with a message or draws a group other than the
// file's last one, two different records of it, and rewrites only the
// last-group word.
#include <cstring>
#include <memory>
#include <string>

#include "base/memory_files.h"
#include "harness.h"
#include "historical/historical_mission.h"
#include "model/run_state.h"

namespace mg {

namespace {

// Six sites on codes 40, 40, 41, 42, 43, 44, and a map whose cells cycle
// through terrain, those codes and a byte of 128 or more.
void load_small_world(uint8_t ranges, uint8_t map_points, RunState& state) {
  const uint8_t codes[] = {40, 40, 41, 42, 43, 44};
  state.sites.count = 6;
  for (int i = 0; i < 6; ++i) {
    state.sites.sites[i].stmp = codes[i];
    state.sites.sites[i].group = static_cast<uint8_t>(1 + i % 2);
  }
  const uint8_t cycle[] = {0, 40, 41, 42, 43, 44, 200, 31};
  for (int cell = 0; cell < kMapCells; ++cell) state.map.cells[cell] = cycle[cell % 8];
  state.ranges.count = static_cast<int16_t>(ranges % (kMaxRanges + 1));
  state.theatre.map_point_count = static_cast<int16_t>(map_points % (kMaxMapPoints + 1));
}

int16_t word_at(const std::string& bytes, size_t offset) {
  int16_t value = 0;
  if (bytes.size() >= offset + 2) std::memcpy(&value, bytes.data() + offset, 2);
  return value;
}

Status make_mission(RunState& state, FileStore& files) {
  MG_ASSIGN_OR_RETURN(OpenRealMissionFile real_file, open_real_mission_file(files, "w"));
  MG_ASSIGN_OR_RETURN(LastGroupUpdate update,
                      make_historical_mission("w", std::move(real_file), state.map, state.ranges,
                                              {state.rng, state.sites, state.theatre}));
  return save_last_group(update);
}

void run_input(const uint8_t* data, size_t size) {
  auto state = std::make_unique<RunState>();
  load_small_world(data[0], data[1], *state);
  state->rng.seed(static_cast<uint16_t>(data[2] | (data[3] << 8)));
  const std::string file(harness::input_bytes(data + 4, size - 4));
  MemoryFiles files({{"w.rel", file}});

  const int exit_code = harness::exit_code_of(make_mission(*state, files));
  const std::string after = files.content("w.rel");
  if (exit_code >= 0) {
    harness::check(after == file, "a refused real mission file was changed");
    return;
  }
  harness::check(after.size() == file.size() && after.substr(0, 2) == file.substr(0, 2) &&
                     after.substr(4) == file.substr(4),
                 "the run changed the real mission file outside its last-group word");
  const int16_t group = word_at(after, 2);
  harness::check(group != word_at(file, 2), "the run drew the previous run's group");
  harness::check(group >= 0 && group < word_at(file, 0),
                 "the run drew a group the file does not have");
  for (const TargetSlot& slot : state->theatre.target_slots) {
    harness::check(slot.site_index >= 0 && slot.site_index < state->sites.count,
                   "a target slot names no site");
  }
}

}  // namespace

}  // namespace mg

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 4) mg::run_input(data, size);
  return 0;
}
