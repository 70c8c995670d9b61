/*
 * Writes the verdict of each mode from its survey and judges the files special to the historical
 * and campaign modes on the way. The survey comes by reference, so a verdict is written even when
 * one of those files is at fault. The explanations after the free and campaign verdicts depend on
 * world_loads, because they are worked out from the loaded tables. The historical check carries
 * the saved map from its first step to its last, where the mission records are compared with it.
 */
#include <algorithm>
#include <cstring>

#include "campaign/balance_file.h"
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

// The files every mode loads: a run ends before its mode is reached
// without them.
bool world_loads(const LoadedWorld& loaded) {
  // The theatre file may be absent, as just kBad is turned down; the comparison of counts then
  // decides. With 3 ranges and 2 map points the world does not load, with 3 and 3 it does.
  return loaded.map.kind == LoadStatus::kOk && loaded.sites.kind == LoadStatus::kOk &&
         loaded.ranges.kind == LoadStatus::kOk && loaded.theatre.kind != LoadStatus::kBad &&
         loaded.state.theatre.map_point_count >= loaded.state.ranges.count;
}

// Records whose cell carries no site's tile code place no target: their slot
// keeps what the theatre data file gave it.
std::vector<int> records_without_site(const RealMission& mission, const uint8_t* map,
                                      const SiteTable& sites) {
  std::vector<int> records;
  for (size_t k = 0; k < mission.records.size(); ++k) {
    const MissionRecord& record = mission.records[k];
    // The cell's byte goes through map_value first, so that it is compared with site codes in the
    // form the lookup takes.
    const int8_t value = map_value(map[cell_number(record.cell_x, record.cell_y)]);
    if (first_site_with_stmp(value, sites) < 0) records.push_back(static_cast<int>(k));
  }
  return records;
}

// Mode -5 restores "ds.wld" from "ds.sav" before it loads the world, so a
// world named ds flies on the saved map.
bool check_saved_map(const LoadedWorld& loaded, CheckReport& report,
                     std::optional<std::string>& saved) {
  const std::string path = join_path(loaded.dir, "ds.sav");
  // Filled before the size is judged, so saved can hold bytes although the function returns false.
  // The caller must look at the result before using them as a map.
  saved = read_whole_file(path);
  if (!saved) {
    report.fault(path + ": cannot be read: every historical run ends with \"Could not ds.sav\"");
    return false;
  }
  // A wrong length is a fault just for the world that flies on this file; for others, being
  // readable is enough.
  if (loaded.name == "ds" && saved->size() != kMapCells) {
    report.fault(path + ": a world map file is 65536 bytes, this one " +
                 std::to_string(saved->size()));
    return false;
  }
  report.ok(path + ": " + std::to_string(saved->size()) + " bytes" +
            (loaded.name == "ds" ? ", restored over ds.wld by every historical run" : ""));
  return true;
}

// The balance file by the generator's reader: each line runs to its next CR
// and the two characters after the CR are skipped, whatever they are.
void check_balance_file(const std::string& path, CheckReport& report) {
  const std::optional<std::string> bytes = read_whole_file(path);
  if (!bytes) {
    report.fault(path +
                 ": cannot be read: every new campaign ends with \"Error opening balance "
                 "file balance.cmp\"");
    return;
  }
  int16_t periods[kListCount] = {};
  // A failed parse ends the judgement here, so the periods listed further down come from a parse
  // that succeeded.
  if (const LoadStatus status = parse_balance_file(*bytes, periods);
      status.kind != LoadStatus::kOk) {
    report.fault(status.problem);
    return;
  }
  std::vector<int> with_lf, read;
  size_t pos = 0;
  for (int i = 0; i < kListCount; ++i) {
    // A last line without a CR runs to the end of the file, as min turns npos into the size. In
    // "8\r\n9\r\n" the first line ends at 1 and the next begins at 3.
    const size_t end = std::min(bytes->find('\r', pos), bytes->size());
    if (bytes->substr(pos, end - pos).find('\n') != std::string::npos) with_lf.push_back(i + 1);
    // Held at the size, so that lines missing at the end read as empty instead of making substr
    // throw.
    pos = std::min(end + 2, bytes->size());
    read.push_back(periods[i]);
  }
  report.ok(path + ": 11 balance periods");
  if (!with_lf.empty()) {
    report.note(path + ": lines holding a LF before their CR (lines end with CR LF): " +
                join_numbers(with_lf) +
                ": the generator reads each line to its CR and its leading number, so the "
                "periods are " +
                join_numbers(read));
  }
}

}  // namespace

void check_free_mode(const LoadedWorld& loaded, const SurveyResult& survey, CheckReport& report) {
  const std::string name = "free mission";
  report.mode(name, survey);
  // The verdict above was measured and stands by itself; the explanation needs tables that loaded.
  if (!world_loads(loaded)) return;
  const RunState& state = loaded.state;
  if (state.sites.count == 0) {
    report.prediction(name, "the site table is empty");
  } else if (!free_mission_can_complete(
                 build_free_mission_index(state.map, state.sites, state.ranges), state.map,
                 state.sites, state.ranges)) {
    report.prediction(name,
                      "no site stands in a range that holds the tile codes of two further sites "
                      "of its group");
  }
}

void check_historical_mode(const LoadedWorld& loaded, const SurveyResult& survey,
                           CheckReport& report) {
  std::optional<std::string> saved;
  // Kept for the choice of map below: for the restored world, true means that the saved bytes are
  // exactly one map long.
  const bool saved_ok = check_saved_map(loaded, report, saved);
  const std::string path = loaded.path(".rel");
  PathFiles files;
  const std::optional<FileContent> file = files.read(path, kRealMissionFileLimit);
  if (!file) {
    report.fault(path +
                 ": cannot be read: every historical run ends with \"Could not open real "
                 "mission file\"");
    // The runs were made whatever the file check finds, so each way out of this function writes
    // the verdict once.
    report.mode("historical mission", survey);
    return;
  }
  RealMission mission{};
  const RunState& state = loaded.state;
  // Records are judged against the range count and map points as loaded, so the outcome depends on
  // those two tables as well as on the file.
  const LoadStatus status =
      parse_real_mission_file(file->bytes, path, state.ranges.count, state.theatre, mission);
  if (status.kind != LoadStatus::kOk) {
    report.fault(status.problem);
    report.mode("historical mission", survey);
    return;
  }
  report.ok(path + ": " + std::to_string(mission.header.group_count) + " groups, " +
            std::to_string(mission.records.size()) + " records");
  report.mode("historical mission", survey);
  // With saved_ok false the loaded map serves instead, so the cell lookups stay inside a full map.
  // The pointer looks into saved, which lives until the function returns.
  const uint8_t* map = loaded.name == "ds" && saved_ok
                           ? reinterpret_cast<const uint8_t*>(saved->data())
                           : state.map.cells.data();
  if (const std::vector<int> empty = records_without_site(mission, map, state.sites);
      !empty.empty()) {
    report.note(path +
                ": records whose cell carries no site's tile code (their target slot "
                "keeps the theatre data file's): " +
                join_numbers(empty));
  }
}

void check_campaign_mode(const LoadedWorld& loaded, const SurveyResult& survey,
                         CheckReport& report) {
  // Judged first, so that a fault in the balance file stands above the verdict it helps to
  // explain.
  check_balance_file(join_path(loaded.dir, "balance.cmp"), report);
  const std::string name = "new campaign";
  report.mode(name, survey);
  if (!world_loads(loaded)) return;
  const RunState& state = loaded.state;
  const CampaignScan scan = scan_campaign_pairs(state.map, state.sites, state.ranges);
  std::vector<int> holding;
  // A range with a problem is explained in its own note, and the rest are gathered as able to hold
  // a campaign.
  for (int r = 0; r < state.ranges.count; ++r) {
    if (const std::string problem = range_campaign_problem(scan, state.sites, r);
        !problem.empty()) {
      report.note("campaign: " + problem);
    } else {
      holding.push_back(r);
    }
  }
  // A problem of the campaign as a whole replaces the list of ranges in the explanation, even when
  // some ranges passed the loop above.
  if (const std::string problem = campaign_creation_problem(scan, state.sites, state.ranges.count);
      !problem.empty()) {
    report.prediction(name, problem);
  } else {
    report.prediction(name, "ranges that can hold a campaign: " + join_numbers(holding));
  }
}

}  // namespace kit

}  // namespace mg
