/*
 * Turns one replayed run into lines of text for people, told in the order the run took its steps.
 * story_text leads: it checks how far the run came, calls the teller for each stage reached, hands
 * the middle to the teller of the run's mode, and closes with the mission file, the other files
 * written and the exit code. The tellers only read the finished run and append to one shared
 * StoryLines, so the order of calls is the order of the text. Many rely on story_text having
 * checked first that an invocation was parsed. The helpers at the end also serve the mode tellers,
 * giving them the same events, sites, draw tags and shortening of long lists.
 */
#include "missionkit/explain/explain_story.h"

#include <cstring>

#include "campaign/campaign_file.h"
#include "historical/real_mission_file.h"
#include "missionkit/decode/decoders.h"
#include "missionkit/kit/record_nodes.h"
#include "missionkit/kit/words.h"
#include "model/run_modes.h"
#include "output/mission_file.h"
#include "output/mission_layout.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

// Items shown in full before the summary line.
constexpr size_t kItemsShownFirst = 3;

// Lent out by run_sites when the run left no final state. It has static lifetime, so the reference
// stays valid.
const SiteTable kNoSites;

std::string command_text(const std::vector<std::string>& arguments) {
  std::string text = "missiongen";
  for (const std::string& argument : arguments) text += " " + argument;
  return text;
}

// "\"65535\" reads as -1" when the wrapping rules changed the number, else empty.
std::string read_as(const std::string& argument, int64_t value) {
  // The comparison is by text, not by value, so "007" is also told as reading as 7.
  if (argument == std::to_string(value)) return {};
  return "\"" + printable(argument) + "\" reads as " + std::to_string(value);
}

// Needs a parsed invocation and at least three arguments: world, mode and seed stand at 0, 1 and
// 2. The numbers shown are the ones the generator used; the typed text is added only where it
// differs.
void tell_invocation(const ExplainedRun& run, StoryLines& story) {
  const Invocation& invocation = *run.recorder->invocation;
  const std::string mode_read = read_as(run.arguments[1], invocation.mode);
  const std::string seed_read = read_as(run.arguments[2], invocation.seed);
  std::string text =
      "invocation: world " + invocation.world_name + ", mode " + std::to_string(invocation.mode) +
      " (" + mode_note(invocation.mode) + (mode_read.empty() ? "" : "; " + mode_read) + "), seed " +
      std::to_string(invocation.seed) + (seed_read.empty() ? "" : " (" + seed_read + ")");
  if (!invocation.campaign_name.empty()) text += ", campaign " + invocation.campaign_name;
  story.line(text);
}

void tell_loaded(const ExplainedRun& run, StoryLines& story) {
  const RunRecorder& recorder = *run.recorder;
  std::string text = "loaded: " + counted(recorder.site_count, "site") + ", " +
                     counted(recorder.map_point_count, "map point") + ", " +
                     counted(recorder.range_count, "range");
  std::string bases;
  for (const HomeBase& base : recorder.home_bases) {
    bases += std::string(bases.empty() ? "" : ", ") + "range " + std::to_string(base.range) +
             " point " + std::to_string(base.map_point) + " " + cell_text(base.x, base.y);
  }
  if (!bases.empty()) text += "; home bases (map point, coarse x and y): " + bases;
  // home_bases holds only ranges that have one, so the difference is the number without: 8 ranges
  // and 6 bases leave 2. The subtraction is unsigned, and this test keeps it from wrapping.
  if (static_cast<int>(recorder.home_bases.size()) < recorder.range_count) {
    text += "; " + counted(recorder.range_count - recorder.home_bases.size(), "range") +
            " without a home base";
  }
  story.line(text);
}

// Cell of a fine position.
std::string fine_cell_text(int32_t fine_x, int32_t fine_y) {
  // A cell is 4096 fine units wide, so the shift drops the position within it: 20480 is cell 5 and
  // 20479 still cell 4.
  return cell_text(fine_x >> 12, fine_y >> 12);
}

// Describes the file as the run left it, decoded from its bytes rather than taken from the
// recorder. Content that doesn't decode is told by its size alone.
void tell_mission_file(const ExplainedRun& run, StoryLines& story) {
  if (!run.mission_written()) {
    story.line(
        std::string(kMissionFileName) + ": not written" +
        (run.before.count(kMissionFileName) ? "; the one in the folder stays as it is" : ""));
    return;
  }
  const std::string bytes = run.after_content(kMissionFileName);
  const std::optional<MissionFile> written = decode_mission(bytes);
  if (!written) {
    story.line(std::string(kMissionFileName) + ": written, " + counted(bytes.size(), "byte"));
    return;
  }
  const MissionFile& mission = *written;
  story.line(std::string(kMissionFileName) + ": written, " + counted(bytes.size(), "byte") +
             ": group " + std::to_string(group_of_row(mission.group_row)) + ", mode " +
             std::to_string(mission.mode) + ", seed " + std::to_string(mission.seed) +
             ", mission number " + std::to_string(mission.mission_number));
  for (int k = 0; k < 3; ++k) {
    const TargetSlot slot = mission.target_slots[k];
    std::string name = site_name(mission.sites[k]);
    // The quotes and the leading space are added only to a real name, so a nameless site leaves no
    // gap or empty quotes.
    if (!name.empty()) name = " \"" + name + "\"";
    story.detail(std::string(slot_role(k)) + ": site " + std::to_string(slot.site_index) + name +
                 " at " + fine_cell_text(slot.fine_x, slot.fine_y) + ", tile code " +
                 std::to_string(mission.sites[k].stmp) + ", group " +
                 std::to_string(mission.sites[k].group));
  }
  // The order must match the indices of mission.waypoints, as the names are paired with them by
  // position.
  static const char* const kWaypoints[4] = {"takeoff", "primary", "secondary", "landing"};
  std::string route;
  for (int k = 0; k < 4; ++k) {
    const Waypoint waypoint = mission.waypoints[k];
    route += std::string(k ? ", " : "") + kWaypoints[k] + " " + cell_text(waypoint.x, waypoint.y);
  }
  story.detail("waypoints (coarse): " + route);
  const int16_t base = mission.target_slots[0].base_index;
  const RunRecorder& recorder = *run.recorder;
  std::string range;
  // The mission file stores a map point, not a range, so the range is found by matching the
  // recorded home bases. If several ranges share the point, the last one is named; if none
  // matches, only the map point is told.
  for (const HomeBase& home : recorder.home_bases) {
    if (home.map_point == base) range = ", the home base of range " + std::to_string(home.range);
  }
  story.detail("home base: map point " + std::to_string(base) + range);
}

// Reads a record from the start of a file's bytes. Content that is too short returns false and
// leaves record untouched; anything beyond the record is ignored. Record must be trivially
// copyable and laid out as in the file.
template <typename Record>
bool record_of(const std::string& bytes, Record& record) {
  if (bytes.size() < sizeof record) return false;
  std::memcpy(&record, bytes.data(), sizeof record);
  return true;
}

// Equal values add nothing, so an empty text after all calls means that no field changed.
void add_change(std::string& text, const std::string& what, int64_t before, int64_t after) {
  if (before == after) return;
  text += std::string(text.empty() ? "" : ", ") + what + " " + std::to_string(before) + " -> " +
          std::to_string(after);
}

// What a rewrite of the campaign state changed, field by field.
std::string campaign_changes(const std::string& before_bytes, const std::string& after_bytes) {
  CampaignHeader before{};
  CampaignHeader after{};
  // Content too short for a header gives an empty text, distinct from "the same values", which
  // means both were read and agree.
  if (!record_of(before_bytes, before) || !record_of(after_bytes, after)) return {};
  std::string text;
  add_change(text, "objective_issued", before.objective_issued, after.objective_issued);
  add_change(text, "mission_number", before.mission_number, after.mission_number);
  for (int c = 0; c < kListCount; ++c) {
    add_change(text, "period of list " + std::to_string(c), before.balance[c], after.balance[c]);
    add_change(text, "counter of list " + std::to_string(c), before.rotation[c], after.rotation[c]);
  }
  return text.empty() ? "the same values" : text;
}

// before and after are the file's content at the two ends of the whole run, not around this one
// write. A file written more than once therefore shows the same overall change on each of its
// lines.
std::string file_state(const ExplainedRun& run, const FileWrite& write) {
  const std::string before = run.before_content(write.name);
  const std::string after = run.after_content(write.name);
  // Counts as a campaign file only if the name has the extension and also belongs to the world
  // named in the first argument.
  const bool campaign = !run.arguments.empty() && write.name.ends_with(kCampaignExtension) &&
                        campaign_of_file(run.arguments[0], write.name).has_value();
  switch (write.how) {
    case FileWrite::kRemoved:
      return write.name + " removed";
    case FileWrite::kCreated:
      return write.name + " written anew, " + counted(after.size(), "byte");
    case FileWrite::kReplaced:
      // A campaign file replaced whole is told as a creation, with the objective and entry total
      // from its new header.
      if (campaign) {
        CampaignHeader header{};
        if (!record_of(after, header)) return write.name + " replaced";
        return write.name + " created: objective site " +
               std::to_string(header.objective.site_index) + " at " +
               cell_text(header.objective.cell_x, header.objective.cell_y) + ", " +
               counted(static_cast<uint64_t>(header.entry_total), "list entry", "list entries") +
               ", " + counted(after.size(), "byte");
      }
      return write.name + " replaced, " + counted(after.size(), "byte");
    // end_byte is one past the last byte rewritten, so 2 and 4 are told as "bytes 2 to 3". What
    // the bytes mean is added only for campaign files and real mission files.
    case FileWrite::kUpdated: {
      std::string text = write.name + " bytes " + std::to_string(write.first_byte) + " to " +
                         std::to_string(write.end_byte - 1) + " rewritten";
      RealMissionHeader real_before{};
      RealMissionHeader real_after{};
      if (campaign) return text + ": " + campaign_changes(before, after);
      if (write.name.ends_with(kRealMissionExtension) && record_of(before, real_before) &&
          record_of(after, real_after)) {
        return text + ": last group " + std::to_string(real_before.last_group) + " -> " +
               std::to_string(real_after.last_group);
      }
      return text;
    }
  }
  // Reached only if how holds none of the listed values.
  return write.name;
}

void tell_files_written(const ExplainedRun& run, StoryLines& story) {
  const std::string run_log = run_log_name(run.recorder->invocation->world_name);
  std::vector<std::string> state;
  std::string others;
  for (const FileWrite& write : run.writes) {
    // The restored map is told before the world is loaded.
    if (write.name == kMissionFileName || write.name == kRestoredMapName) continue;
    // The run log is kept apart from the state files, so that a run which wrote nothing but its
    // log still says "none" for state.
    if (write.name == run_log) {
      others += std::string(others.empty() ? "" : ", ") + run_log + " (" +
                counted(run.after_content(run_log).size(), "byte") + ")";
      continue;
    }
    state.push_back(file_state(run, write));
  }
  if (state.empty()) story.line("state written back: none");
  for (size_t i = 0; i < state.size(); ++i) {
    // Later lines start with blanks as wide as the first line's label, which lines the file names
    // up.
    story.line(std::string(i == 0 ? "state written back: " : "                    ") + state[i]);
  }
  story.line("run log: " + (others.empty() ? std::string("not written") : others));
}

void tell_end(const ExplainedRun& run, StoryLines& story) {
  const RunRecorder& recorder = *run.recorder;
  // A run without a final state gets no draws line, since the random source can't be read. One
  // that ended before seeding is told apart, because the source's state would not come from the
  // seed.
  if (recorder.final_state && !run.rng_seeded()) {
    story.line("draws: none; the run ended before it seeded the random source");
  } else if (recorder.final_state) {
    const Random& rng = recorder.final_state->rng;
    story.line("draws: " + count_text(rng.draws()) + " in all; the random source, seeded with " +
               std::to_string(recorder.invocation->seed) + ", ends in state " +
               std::to_string(rng.state()));
  }
  if (run.outcome.exit_code == 0) {
    story.line("exit code 0");
    return;
  }
  story.line("error (exit code " + std::to_string(run.outcome.exit_code) +
             (run.outcome.key_wait ? ", waits for a key" : "") +
             "): " + printable(run.outcome.console));
}

}  // namespace

std::string draws_tag(uint64_t draws) {
  return "[" + counted(draws, "draw") + "]";
}

// Returns the recorder's own vector by reference. Tellers keep pointers to single events, which
// would dangle if they were taken from a temporary copy.
const std::vector<Event>& run_events(const ExplainedRun& run) {
  return run.recorder->events;
}

const SiteTable& run_sites(const ExplainedRun& run) {
  return run.recorder->final_state ? run.recorder->final_state->sites : kNoSites;
}

// Up to five items are all told in full. Beyond that come the first three, one summary and the
// last: six items give details 0, 1 and 2, summary(3, 4), then detail 5. Indices are zero-based
// and both ends of the summary are included, so it covers at least two items. The last item is
// always shown, which is where a search that succeeded ends.
void tell_items(size_t count, const std::function<void(size_t)>& detail,
                const std::function<void(size_t, size_t)>& summary) {
  if (count <= kItemsShownFirst + 2) {
    for (size_t i = 0; i < count; ++i) detail(i);
    return;
  }
  for (size_t i = 0; i < kItemsShownFirst; ++i) detail(i);
  summary(kItemsShownFirst, count - 2);
  detail(count - 1);
}

std::string story_text(const ExplainedRun& run) {
  StoryLines story;
  story.line(command_text(run.arguments) + ", replayed in memory on the files of " + run.dir +
             " (" + counted(run.before.size(), "file") + "; nothing there is written)");
  const RunRecorder& recorder = *run.recorder;
  // A refused command line leaves no invocation, which the later tellers read without a check, so
  // only the ending is told.
  if (!recorder.invocation) {
    story.line("invocation: refused before any file is read");
    tell_end(run, story);
    return story.text();
  }
  tell_invocation(run, story);
  const int16_t mode = recorder.invocation->mode;
  if (mode == kModeHistorical && run.map_restored()) {
    story.line(std::string("restored: ") + kRestoredMapName + " from " + kSavedMapName + ", " +
               counted(run.after_content(kRestoredMapName).size(), "byte"));
  }
  // Tested before loaded, so that a historical run whose map wasn't restored names that cause
  // instead of the general loading message.
  if (mode == kModeHistorical && !run.map_restored()) {
    story.line(std::string("restore: ") + kSavedMapName + " could not be copied over " +
               kRestoredMapName + "; no world file is read");
  } else if (!recorder.loaded) {
    story.line("loading: stopped before the world was loaded, before any draw");
  } else {
    tell_loaded(run, story);
    // The default takes in every other mode, the campaign ones, and mission_choice then tells them
    // apart.
    switch (mode) {
      case kModeFree:
        tell_free_mission(run, story);
        break;
      case kModeNewCampaign:
        tell_campaign_creation(run, story);
        break;
      case kModeHistorical:
        tell_historical_mission(run, story);
        break;
      default:
        tell_campaign_run(run, story);
        break;
    }
  }
  // Told even when the run stopped early, so the reader learns whether a mission file already in
  // the folder was left as it is.
  tell_mission_file(run, story);
  tell_files_written(run, story);
  tell_end(run, story);
  return story.text();
}

}  // namespace kit

}  // namespace mg
