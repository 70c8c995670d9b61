#include <cstring>

#include "campaign/campaign_creation.h"
#include "free/free_index.h"
#include "historical/real_mission_file.h"
#include "missionkit/check.h"
#include "missionkit/decoders.h"
#include "missionkit/kit_files.h"
#include "world/sites.h"

namespace mg {

namespace kit {

namespace {

// Records whose cell carries no site's tile code place no target: their slot
// keeps what the theatre data file gave it.
std::vector<int> records_without_site(const RealMission& mission, const uint8_t* map,
                                      const SiteTable& sites) {
  std::vector<int> records;
  for (size_t k = 0; k < mission.records.size(); ++k) {
    const MissionRecord& record = mission.records[k];
    const int8_t value = map_value(map[cell_number(record.cell_x, record.cell_y)]);
    if (first_site_with_stmp(value, sites) < 0) records.push_back(static_cast<int>(k));
  }
  return records;
}

std::string numbers(const std::vector<int>& values) {
  std::string out;
  for (int v : values) out += (out.empty() ? "" : ", ") + std::to_string(v);
  return out;
}

std::string saved_map_path(const LoadedWorld& loaded) {
  return join_path(loaded.dir, "ds.sav");
}

}  // namespace

void CheckReport::mode(const std::string& name, bool can_complete, const std::string& detail) {
  if (!can_complete) ++faults_;
  line(can_complete ? "mode   " : "MODE   ", name + ": " + detail);
}

void check_free_mode(const LoadedWorld& loaded, CheckReport& report) {
  if (!report.can_judge("free missions", world_file_paths(loaded))) return;
  const RunState& state = loaded.state;
  if (state.sites.count == 0) {
    report.mode("free mission", false, "the site table is empty");
    return;
  }
  if (!free_mission_can_complete(build_free_mission_index(state.map, state.sites, state.ranges),
                                 state.map, state.sites, state.ranges)) {
    report.mode("free mission", false,
                "no site stands in a range that holds the tile codes of two further sites of "
                "its group");
    return;
  }
  report.mode("free mission", true, "can complete");
}

// Mode -5 restores "ds.wld" from "ds.sav" before it loads the world, so a
// world named ds flies on the saved map.
void check_saved_map(const LoadedWorld& loaded, CheckReport& report) {
  const std::string path = saved_map_path(loaded);
  const std::optional<std::string> saved = read_whole_file(path);
  if (!saved) {
    report.fault(path + ": cannot be read: every historical run ends with \"Could not ds.sav\"");
    return;
  }
  if (loaded.name == "ds" && saved->size() != kMapCells) {
    report.fault(path + ": a world map file is 65536 bytes, this one " +
                 std::to_string(saved->size()));
    return;
  }
  report.ok(path + ": " + std::to_string(saved->size()) + " bytes" +
            (loaded.name == "ds" ? ", restored over ds.wld by every historical run" : ""));
}

void check_real_mission_file(const LoadedWorld& loaded, CheckReport& report) {
  const std::string path = loaded.path(".rel");
  PathFiles files;
  const std::optional<FileContent> file = files.read(path, kRealMissionFileLimit);
  if (!file) {
    report.fault(path +
                 ": cannot be read: every historical run ends with \"Could not open real "
                 "mission file\"");
    return;
  }
  const RunState& state = loaded.state;
  // The ranges records name, and their home bases, are judged against sound
  // range and theatre data files only; else against the largest tables.
  Theatre theatre = state.theatre;
  int16_t range_count = state.ranges.count;
  if (!report.can_judge("the ranges of real mission records",
                        {loaded.path(".dat"), loaded.path(".rng")})) {
    theatre.map_point_count = kMaxMapPoints;
    range_count = kMaxRanges;
  }
  RealMission mission{};
  const LoadStatus status =
      parse_real_mission_file(file->bytes, path, range_count, theatre, mission);
  if (status.kind != LoadStatus::kOk) {
    report.fault(status.problem);
    return;
  }
  report.ok(path + ": " + std::to_string(mission.header.group_count) + " groups, " +
            std::to_string(mission.records.size()) + " records");
  const std::string map_path = loaded.name == "ds" ? saved_map_path(loaded) : loaded.path(".wld");
  if (!report.can_judge("real mission records without a site", {map_path, loaded.path(".mis")})) {
    return;
  }
  const std::optional<std::string> saved =
      loaded.name == "ds" ? read_whole_file(map_path) : std::nullopt;
  const uint8_t* map = saved && saved->size() == kMapCells
                           ? reinterpret_cast<const uint8_t*>(saved->data())
                           : state.map.cells.data();
  if (const std::vector<int> empty = records_without_site(mission, map, state.sites);
      !empty.empty()) {
    report.note(path +
                ": records whose cell carries no site's tile code (their target slot "
                "keeps the theatre data file's): " +
                numbers(empty));
  }
}

void check_historical_mode(const LoadedWorld& loaded, CheckReport& report) {
  std::vector<std::string> files = world_file_paths(loaded);
  files.push_back(saved_map_path(loaded));
  files.push_back(loaded.path(".rel"));
  if (report.can_judge("historical missions", files)) {
    report.mode("historical mission", true, "can be drawn");
  }
}

void check_balance_file(const LoadedWorld& loaded, CheckReport& report) {
  const std::string path = join_path(loaded.dir, "balance.cmp");
  const std::optional<Node> balance = decode_balance_file(path);
  if (!balance) {
    report.fault(path +
                 ": cannot be read: every new campaign ends with \"Error opening balance "
                 "file balance.cmp\"");
    return;
  }
  for (const auto& [key, member] : balance->members) {
    if (key != "problems") continue;
    for (const Node& problem : member.items) report.fault(problem.text);
    return;
  }
  report.ok(path + ": 11 balance periods");
}

void check_campaign_mode(const LoadedWorld& loaded, CheckReport& report) {
  if (!report.can_judge("new campaigns", world_file_paths(loaded))) return;
  const RunState& state = loaded.state;
  const CampaignScan scan = scan_campaign_pairs(state.map, state.sites, state.ranges);
  std::vector<int> holding;
  for (int r = 0; r < state.ranges.count; ++r) {
    if (const std::string problem = range_campaign_problem(scan, state.sites, r);
        !problem.empty()) {
      report.note("campaign: " + problem);
    } else {
      holding.push_back(r);
    }
  }
  // The ranges are judged without the balance periods; creation needs them.
  if (!report.can_judge("new campaigns", {join_path(loaded.dir, "balance.cmp")})) return;
  if (const std::string problem = campaign_creation_problem(scan, state.sites, state.ranges.count);
      !problem.empty()) {
    report.mode("new campaign", false, problem);
  } else {
    report.mode("new campaign", true,
                "can be created; ranges that can hold one: " + numbers(holding));
  }
}

}  // namespace kit

}  // namespace mg
