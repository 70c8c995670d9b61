/*
 * Judges the files that only the campaign and historical modes read, and writes each mode's
 * measured verdict with its explanation. The loaded world is only read; what is found goes into
 * the report, as a fault where a file cannot serve, as a note where it merely explains. Judgements
 * that rest on other files ask can_judge() about them, and it answers from the files already
 * marked broken, so the judgements of those files must come earlier. Verdicts come from a survey,
 * while the explanations are worked out from the world's tables alone.
 */
#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

#include "campaign/balance_file.h"
#include "campaign/campaign_creation.h"
#include "free/free_index.h"
#include "historical/historical_mission.h"
#include "historical/real_mission_file.h"
#include "missionkit/check/check_judgements.h"
#include "missionkit/decode/decoders.h"
#include "missionkit/kit/kit_files.h"
#include "world/site_file.h"
#include "world/world_files.h"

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
    // The cell's byte becomes the signed tile code the site table is searched with.
    const int8_t value = map_value(map[cell_number(record.cell_x, record.cell_y)]);
    // The numbers kept are positions in the record list counted from 0, and the note shows them
    // like that.
    if (first_site_with_stmp(value, sites) < 0) records.push_back(static_cast<int>(k));
  }
  return records;
}

std::string saved_map_path(const LoadedWorld& loaded) {
  return join_path(loaded.dir, kSavedMapName);
}

}  // namespace

void check_free_mode(const LoadedWorld& loaded, const SurveyResult* survey, CheckReport& report) {
  // can_judge() stands first because it also keeps the name of a judgement that broken files
  // prevent. Tested after the null survey, it would be skipped in just that case, and the closing
  // note would not name free missions.
  if (!report.can_judge("free missions", world_file_paths(loaded)) || survey == nullptr) return;
  const std::string name = "free mission";
  report.mode(name, *survey);
  const RunState& state = loaded.state;
  // The explanation goes out as a note, so it adds no fault to those the verdict counted. An empty
  // site table has its own words, as the range test would only say that no site qualifies.
  if (state.sites.count == 0) {
    report.prediction(name, "the site table is empty");
  } else if (!free_mission_can_complete(state.map, state.sites, state.ranges)) {
    report.prediction(name,
                      "no site stands in a range that holds the tile codes of two further sites "
                      "of its group");
  }
}

// Mode -5 restores "ds.wld" from "ds.sav" before it loads the world, so a
// world named ds flies on the saved map.
void check_saved_map(const LoadedWorld& loaded, CheckReport& report) {
  const std::string path = saved_map_path(loaded);
  Result<std::string> read = read_whole_file(path);
  // An unreadable saved map is a fault for a world of any name, as every historical run restores
  // it first.
  if (!read.ok()) {
    report.fault(read.failure().message + ": every historical run ends with \"" +
                 restore_failure_message(kSavedMapName) + "\"");
    return;
  }
  const std::string& saved = read.value();
  // The size counts only for a world that flies on the saved map. For another world a file of,
  // say, 10 bytes still gets the ok line below.
  if (flies_on_saved_map(loaded.name) && saved.size() != kMapCells) {
    report.fault(path + ": a world map file is 65536 bytes, this one " +
                 std::to_string(saved.size()));
    return;
  }
  report.ok(path + ": " + std::to_string(saved.size()) + " bytes" +
            (flies_on_saved_map(loaded.name)
                 ? std::string(", restored over ") + kRestoredMapName + " by every historical run"
                 : ""));
  // A world may mean its historical runs to fly on another map; said, as
  // the map the other modes fly on is then lost to the first of them.
  if (!flies_on_saved_map(loaded.name) || report.is_broken(loaded.map_path())) return;
  // The size test above is what makes this comparison possible: inner_product takes its length
  // from the first range alone and would read past the end of a shorter saved map.
  const auto& cells = loaded.state.map.cells;
  // Each pair of bytes gives 1 when they differ and 0 when they agree, and the sum is the number
  // of differing cells. The cast is needed where char is signed: a byte of 200 would arrive as -56
  // and differ from an equal cell.
  const long differing = static_cast<long>(std::inner_product(
      cells.begin(), cells.end(), saved.begin(), 0L, std::plus<>(),
      [](uint8_t cell, char byte) { return cell != static_cast<uint8_t>(byte); }));
  if (differing > 0) {
    report.note(path + ": " + std::to_string(differing) +
                (differing == 1 ? " cell differs from " : " cells differ from ") +
                kRestoredMapName + "; every historical run replaces " + kRestoredMapName +
                " with the saved map");
  }
}

void check_real_mission_file(const LoadedWorld& loaded, CheckReport& report) {
  const std::string path = loaded.real_missions_path();
  PathFiles files;
  const Result<FileContent> file = files.read(path, kRealMissionFileLimit);
  if (!file) {
    report.fault(path + ": cannot be read: every historical run ends with \"" +
                 kRealMissionFileFailure + "\"");
    return;
  }
  const RunState& state = loaded.state;
  // The ranges records name, and their home bases, are judged against sound
  // range and theatre data files only; else against the largest tables.
  Theatre theatre = state.theatre;
  // The theatre is a copy and the count a local, so widening them below leaves the loaded world as
  // it was for the later judgements.
  int16_t range_count = state.ranges.count;
  if (!report.can_judge("the ranges of real mission records",
                        {loaded.theatre_path(), loaded.ranges_path()})) {
    // With a broken range or theatre data file the real counts mean nothing. The largest ones let
    // the parser still judge the rest of the file, without blaming it for numbers that a repaired
    // table may hold.
    theatre.map_point_count = kMaxMapPoints;
    range_count = kMaxRanges;
  }
  RealMission mission{};
  const Status status = parse_real_mission_file(file->bytes, path, range_count, theatre, mission);
  if (!status.ok()) {
    // A file that does not parse gives no records to look up, so the judgement of cells without a
    // site is not tried.
    report.fault(status.failure().message);
    return;
  }
  // The file's own verdict is written before the map is asked for, so a broken map or site file
  // cannot take it away.
  report.ok(path + ": " + std::to_string(mission.header.group_count) + " groups, " +
            std::to_string(mission.records.size()) + " records");
  const std::string map_path =
      flies_on_saved_map(loaded.name) ? saved_map_path(loaded) : loaded.map_path();
  // The path asked about is the map a historical run reads: a broken world map does not stop this
  // judgement for a world that flies on the saved one.
  if (!report.can_judge("real mission records without a site", {map_path, loaded.sites_path()})) {
    return;
  }
  // The map a historical run flies on: the saved one for a world it restores.
  Result<std::string> saved = flies_on_saved_map(loaded.name) ? read_whole_file(map_path)
                                                              : Result<std::string>(std::string());
  // The pointer looks into saved, which must live until the records are checked. Where no saved
  // map of full size was read, the loaded map's cells are used, so map never points to fewer than
  // the cells a record can name.
  const uint8_t* map = saved.ok() && saved.value().size() == kMapCells
                           ? reinterpret_cast<const uint8_t*>(saved.value().data())
                           : state.map.cells.data();
  if (const std::vector<int> empty = records_without_site(mission, map, state.sites);
      !empty.empty()) {
    report.note(path +
                ": records whose cell carries no site's tile code (their target slot "
                "keeps the theatre data file's): " +
                join_numbers(empty));
  }
}

void check_historical_mode(const LoadedWorld& loaded, const SurveyResult* survey,
                           CheckReport& report) {
  std::vector<std::string> files = world_file_paths(loaded);
  files.push_back(saved_map_path(loaded));
  files.push_back(loaded.real_missions_path());
  // can_judge() comes before the null test here too, so that a mode left out for a broken file is
  // still named at the end. This mode has a verdict only, with no prediction.
  if (report.can_judge("historical missions", files) && survey != nullptr) {
    report.mode("historical mission", *survey);
  }
}

// The balance file by the generator's reader: each line runs to its next CR
// and the two characters after the CR are skipped, whatever they are.
void check_balance_file(const LoadedWorld& loaded, CheckReport& report) {
  const std::string path = join_path(loaded.dir, kBalanceFileName);
  Result<std::string> file = read_whole_file(path);
  if (!file.ok()) {
    report.fault(path + ": cannot be read: every new campaign ends with \"" +
                 unopened_balance_file_message() + "\"");
    return;
  }
  const std::string& bytes = file.value();
  int16_t periods[kListCount] = {};
  // The parser decides whether the file is sound. The walk below repeats its line steps only to
  // find lines worth a note.
  if (const Status status = parse_balance_file(bytes, periods); !status.ok()) {
    report.fault(status.failure().message);
    return;
  }
  std::vector<int> with_lf, read;
  size_t pos = 0;
  for (int i = 0; i < kListCount; ++i) {
    // The last line may end without a CR: find() then gives npos, and min() turns it into the end
    // of the file.
    const size_t end = std::min(bytes.find('\r', pos), bytes.size());
    if (bytes.substr(pos, end - pos).find('\n') != std::string::npos) with_lf.push_back(i + 1);
    // The step goes over the CR and the one byte after it. In "12", CR, LF, "7" the CR is at 2 and
    // the next line starts at 4. The bound keeps pos within the string, as substr() throws beyond
    // it.
    pos = std::min(end + 2, bytes.size());
    read.push_back(periods[i]);
  }
  report.ok(path + ": 11 balance periods");
  if (!with_lf.empty()) {
    // Only a note, as the file parsed. In "12", LF, "7", CR both numbers stand in one line, so it
    // gives a single period; the list of periods shows what was read in the end.
    report.note(path + ": lines holding a LF before their CR (lines end with CR LF): " +
                join_numbers(with_lf) +
                ": the generator reads each line to its CR and its leading number, so the "
                "periods are " +
                join_numbers(read));
  }
}

void check_campaign_mode(const LoadedWorld& loaded, const SurveyResult* survey,
                         CheckReport& report) {
  std::vector<std::string> files = world_file_paths(loaded);
  files.push_back(join_path(loaded.dir, kBalanceFileName));
  // The balance file joins the world's files here, so a fault in it leaves this verdict out but
  // not that of free missions.
  if (!report.can_judge("new campaigns", files) || survey == nullptr) return;
  const std::string name = "new campaign";
  report.mode(name, *survey);
  const RunState& state = loaded.state;
  // One scan of the map serves both the judgement of each range and that of the whole world, so
  // the two cannot rest on different counts.
  const CampaignScan scan = scan_campaign_pairs(state.map, state.sites, state.ranges);
  std::vector<int> holding;
  for (int r = 0; r < state.ranges.count; ++r) {
    // An empty text means that the range can hold a campaign. Each range lands either in a note
    // with its problem or in the list shown below.
    if (const std::string problem = range_campaign_problem(scan, state.sites, r);
        !problem.empty()) {
      report.note("campaign: " + problem);
    } else {
      holding.push_back(r);
    }
  }
  if (const std::string problem = campaign_creation_problem(scan, state.sites, state.ranges.count);
      !problem.empty()) {
    report.prediction(name, problem);
  } else {
    report.prediction(name, "ranges that can hold a campaign: " + join_numbers(holding));
  }
}

}  // namespace kit

}  // namespace mg
