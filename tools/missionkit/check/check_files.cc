/*
 * Judges the four files that each mode loads, from the statuses and tables that reading the world
 * left in LoadedWorld. Each check first deals with a file that could not be read, then looks at
 * the content, and writes an ok line when it found no fault. The site check also draws on the map,
 * the ranges and the surveys' refused primaries, and the range check on the theatre's map points,
 * so a verdict on one file can depend on another.
 */
#include <array>
#include <set>

#include "missionkit/check/check_judgements.h"
#include "model/placement.h"
#include "model/run_state.h"
#include "output/mission_file.h"
#include "world/range_file.h"
#include "world/site_file.h"
#include "world/world_files.h"
#include "world/world_map_file.h"

namespace mg {

namespace kit {

namespace {

// What a file that cannot be read does to every run: it ends with the
// message that starts so.
std::string every_run_ends(const char* message_head) {
  return std::string("every run ends with \"") + message_head + "\"";
}

bool reported_unreadable(const Status& status, const std::string& path,
                         const std::string& consequence, CheckReport& report) {
  // True means the fault is already written and the caller should stop. The consequence is added
  // only for a file that cannot be opened; bad data brings its own message.
  if (status.cannot_open()) {
    report.fault(path + ": cannot be read: " + consequence);
    return true;
  }
  if (status.code() == Code::kBadData) {
    report.fault(status.failure().message);
    return true;
  }
  return false;
}

// Whether some cell of the map inside a range carries the code.
bool code_in_some_range(uint8_t code, const RunState& state) {
  for (int cell = 0; cell < kMapCells; ++cell) {
    // A negative range number marks a cell outside the ranges, so a code found only on such cells
    // does not count.
    if (state.map.cells[cell] == code && state.ranges.cell_range[cell] >= 0) return true;
  }
  return false;
}

}  // namespace

// {4, 7} becomes "4, 7", and an empty list an empty text.
std::string join_numbers(const std::vector<int>& numbers) {
  std::string out;
  for (int n : numbers) out += (out.empty() ? "" : ", ") + std::to_string(n);
  return out;
}

bool site_in_some_range(const Site& site, const RunState& state) {
  // The cheap bounds come first, so the map is scanned only for codes from kFirstTileCode to 127.
  return site.stmp >= kFirstTileCode && site.stmp < 128 && code_in_some_range(site.stmp, state);
}

void check_theatre_file(const LoadedWorld& loaded, CheckReport& report) {
  const std::string path = loaded.theatre_path();
  // A missing theatre is a note and no fault, so this has to come before reported_unreadable,
  // which would report a fault.
  if (loaded.theatre.cannot_open()) {
    report.note(path + ": missing: the theatre has no map points, so no range has a home base");
    return;
  }
  if (reported_unreadable(loaded.theatre, path, "", report)) return;
  const int skipped = loaded.framing.skipped_records;
  // Compared again at the end, so that the ok line appears only if this check added no fault.
  const int faults = report.faults();
  // The skip in bytes must fit 16 bits: 1724 records make 65512 and fit, 1725 make 65550 and do
  // not.
  if (skipped < 0 || skipped * 38 > 0xFFFF) {
    report.fault(path + ": " + std::to_string(skipped) +
                 " skipped records of 38 bytes do not fit the 16-bit skip");
  }
  if (!loaded.framing.complete) report.fault(path + ": the file ends before its last word");
  if (report.faults() == faults) {
    report.ok(path + ": " + std::to_string(loaded.state.theatre.map_point_count) + " map points");
  }
}

void check_world_map_file(const LoadedWorld& loaded, CheckReport& report) {
  const std::string path = loaded.map_path();
  if (reported_unreadable(loaded.map, path, every_run_ends(kBadWorldMap), report)) {
    return;
  }
  if (loaded.map_size != kMapCells) {
    report.fault(path + ": a world map file is 65536 bytes, this one " +
                 std::to_string(loaded.map_size));
    return;
  }
  report.ok(path + ": 256 rows of 256 cells");
}

// refused_primaries is null when no survey has run, and an empty set when the surveys refused
// none. The first leaves a bad group undecided; the second settles it as a note.
void check_site_file(const LoadedWorld& loaded, const std::set<int>* refused_primaries,
                     CheckReport& report) {
  const std::string path = loaded.sites_path();
  if (reported_unreadable(loaded.sites, path, every_run_ends(kBadWorld), report)) {
    return;
  }
  const SiteTable& sites = loaded.state.sites;
  const int faults = report.faults();
  // Which sites a draw can meet is known only from a sound map and ranges.
  const bool ranges_known =
      !report.is_broken(loaded.map_path()) && !report.is_broken(loaded.ranges_path());
  std::vector<int> unmeasured;  // sites of a bad group, when no mode was run
  for (int16_t i = 0; i < sites.count; ++i) {
    const Site& site = sites[i];
    const std::string name =
        path + ": site " + std::to_string(i) + " (stmp " + std::to_string(site.stmp) + ")";
    // A site whose tile code no draw meets is never read past its code.
    const bool chosen = !ranges_known || site_in_some_range(site, loaded.state);
    const std::string unread = ": no draw can choose it, so no run reads it";
    if (!has_group_row(site.group)) {
      const std::string what =
          name + " has group " + std::to_string(site.group) + ", outside 1 to 6";
      // What the seeds show comes first: a historical run takes the theatre
      // data's target slot as it is, which may name a site no draw meets.
      if (refused_primaries != nullptr && refused_primaries->contains(i)) {
        report.measured_fault(what +
                              ": the mission writer refuses it as a primary (MODE lines below)");
      } else if (chosen && refused_primaries == nullptr) {
        // Kept for the closing can_judge call, as only the surveys can tell whether a seed takes
        // the site as a primary.
        unmeasured.push_back(i);
      } else {
        report.note(what + (chosen ? ": no seed takes it as a primary, which the mission "
                                     "writer would refuse"
                                   : unread));
      }
    }
    // Tested apart from the group, so one site can give two lines.
    if (site.offset_x < 0 || site.offset_x >= kFinePerCell || site.offset_y < 0 ||
        site.offset_y >= kFinePerCell) {
      const std::string what = name + " stands at offset (" + std::to_string(site.offset_x) + ", " +
                               std::to_string(site.offset_y) + ") in its cell, outside 0 to 4095";
      if (chosen) {
        report.fault(what + ": a mission places its target outside the site's cell");
      } else {
        report.note(what + unread);
      }
    }
  }
  if (report.faults() == faults) {
    report.ok(path + ": " + std::to_string(sites.count) + " sites sorted by tile code");
  }
  if (!unmeasured.empty()) {
    // Called for its side effect: if one of the world's files is broken, the question is recorded
    // as not judged. The answer itself is not needed, and with no broken file nothing is recorded.
    report.can_judge("whether a seed takes sites " + join_numbers(unmeasured) +
                         " of a group outside 1 to 6 as a primary",
                     world_file_paths(loaded));
  }
}

void check_range_file(const LoadedWorld& loaded, CheckReport& report) {
  const std::string path = loaded.ranges_path();
  if (reported_unreadable(loaded.ranges, path, every_run_ends(kBadRangeFile), report)) {
    return;
  }
  const RangeSet& ranges = loaded.state.ranges;
  const Theatre& theatre = loaded.state.theatre;
  // Three ranges with two map points are a fault. The return also keeps home_base_index below from
  // being asked with too few points.
  if (theatre.map_point_count < ranges.count) {
    report.fault(path + ": " + std::to_string(ranges.count) + " ranges need as many home " +
                 "bases, but " + loaded.theatre_path() + " holds " +
                 std::to_string(theatre.map_point_count) + " map points");
    return;
  }
  // Returning here keeps the last range number below from becoming -1.
  if (ranges.count == 0) {
    report.ok(path + ": no ranges");
    return;
  }
  std::vector<int> empty;
  for (int16_t r = 0; r < ranges.count; ++r) {
    bool any = false;
    // A cell holds a single range number, so a range whose cells all went to others appears
    // nowhere. The search stops at the first cell found.
    for (int cell = 0; cell < kMapCells && !any; ++cell) any = ranges.cell_range[cell] == r;
    if (!any) empty.push_back(r);
  }
  const int16_t last = static_cast<int16_t>(ranges.count - 1);
  report.ok(path + ": " + std::to_string(ranges.count) + " ranges, home bases map points " +
            std::to_string(home_base_index(0, ranges.count, theatre)) + " to " +
            std::to_string(home_base_index(last, ranges.count, theatre)));
  if (!empty.empty()) {
    report.note(path +
                ": ranges whose every cell a lower-numbered range holds: " + join_numbers(empty));
  }
}

void check_world_notes(const LoadedWorld& loaded, CheckReport& report) {
  const std::string map = loaded.map_path();
  // Needs only the map and the sites, so a broken range or theatre file does not hold it back.
  if (!report.can_judge("tile codes no site has", {map, loaded.sites_path()})) return;
  // A set, as many cells can carry the same code; each is named once, in ascending order.
  std::set<int> orphan_codes;
  for (uint8_t value : loaded.state.map.cells) {
    if (map_value(value) >= kFirstTileCode &&
        find_sites_by_stmp(value, loaded.state.sites).count == 0) {
      orphan_codes.insert(value);
    }
  }
  if (!orphan_codes.empty()) {
    report.note(map + ": tile codes no site has: " +
                join_numbers(std::vector<int>(orphan_codes.begin(), orphan_codes.end())));
  }
}

}  // namespace kit

}  // namespace mg
