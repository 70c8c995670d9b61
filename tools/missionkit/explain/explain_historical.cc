// The story of a historical mission: the group drawn against the last group,
// the two records drawn in it, and the site drawn on each record's cell.
#include "missionkit/explain/explain_story.h"
#include "missionkit/kit/record_nodes.h"
#include "missionkit/kit/words.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

// Tells a historical mission by walking the recorded events once, in order. Group draws are
// collected until the records are drawn, and are then told in one line by groups_text. The
// RecordsDrawn event is remembered, because each later RecordPlaced event carries just its slot
// and needs the record numbers from it. The contents of the real mission file, kept by the
// recorder, supply the opening line and the range numbers; without them nothing else is told.
std::string groups_text(const std::vector<const Event*>& draws) {
  uint64_t total = 0;
  for (const Event* event : draws) total += event->draws;
  const GroupDrawn& kept = std::get<GroupDrawn>(draws.back()->what);
  std::string text = "group: " + std::to_string(kept.group);
  if (kept.records > 0) text += " (" + counted(static_cast<uint64_t>(kept.records), "record") + ")";
  const size_t redrawn = draws.size() - 1;
  if (redrawn > 0) {
    const int16_t last = std::get<GroupDrawn>(draws.front()->what).group;
    text += "; " + counted(redrawn, "draw") + " before it gave the last group " +
            std::to_string(last) + (redrawn == 1 ? " and was" : " and were") + " drawn again";
  }
  return text + " " + draws_tag(total);
}

// "record 2 of group 1 (range 2)": its range when the file could be read.
std::string record_text(const RunRecorder& recorder, int16_t group, int16_t index) {
  std::string text = "record " + std::to_string(index) + " of group " + std::to_string(group);
  if (!recorder.real_mission) return text;
  const RealMission& mission = *recorder.real_mission;
  // Records of all groups lie in one vector, so the index within the group is added to what
  // record_before_group gives for the group.
  const int at = record_before_group(mission, group) + index;
  // A position outside the vector drops the range number and still names the record.
  if (at < 0 || at >= static_cast<int>(mission.records.size())) return text;
  return text + " (range number " +
         std::to_string(mission.records[static_cast<size_t>(at)].range_number) + ")";
}

}  // namespace

// Needs an invocation in the recorder for the file name. Stops after one line when the real
// mission file could not be read.
void tell_historical_mission(const ExplainedRun& run, StoryLines& story) {
  const RunRecorder& recorder = *run.recorder;
  const std::string file = real_mission_file_name(recorder.invocation->world_name);
  if (!recorder.real_mission) {
    story.line("real mission file " + file + ": missing or refused, nothing drawn");
    return;
  }
  const RealMission& mission = *recorder.real_mission;
  std::string sizes;
  // Lists one size per group, in the file's order, up to the group count in its header.
  for (int g = 0; g < mission.header.group_count; ++g) {
    sizes += (g ? " " : "") + std::to_string(mission.group_sizes[g]);
  }
  story.line("real mission file " + file + ": " +
             counted(static_cast<uint64_t>(mission.header.group_count), "group") + " of sizes " +
             sizes + ", record total " + std::to_string(mission.header.record_total) +
             ", last group " + std::to_string(mission.header.last_group));
  std::vector<const Event*> group_draws;
  const RecordsDrawn* records = nullptr;
  const SiteTable& sites = run_sites(run);
  for (const Event& event : run_events(run)) {
    if (std::holds_alternative<GroupDrawn>(event.what)) group_draws.push_back(&event);
    if (const RecordsDrawn* drawn = std::get_if<RecordsDrawn>(&event.what)) {
      // The group line waits for this event, since only now is it certain that no further group
      // draw follows. The last draw collected is the group that was kept.
      if (!group_draws.empty()) story.line(groups_text(group_draws));
      records = drawn;
      std::string text = "records: " + std::to_string(drawn->first) + " and " +
                         std::to_string(drawn->second) + " of group " +
                         std::to_string(drawn->group);
      // The two records must differ, so a second draw equal to the first is repeated; redraws
      // counts these repeats.
      if (drawn->redraws > 0) {
        text += ", the second drawn " +
                counted(static_cast<uint64_t>(drawn->redraws), "more time") +
                " to differ from the first";
      }
      story.line(text + " " + draws_tag(event.draws));
    }
    if (const RecordPlaced* placed = std::get_if<RecordPlaced>(&event.what)) {
      // A target placed before any records were drawn could not be named, so it is passed over.
      if (records == nullptr) continue;
      // Slot 0 stands on the first record, slot 1 on the second. Slot 2 shares the cell of slot 1
      // and is described by that, so its index goes unused.
      const int16_t index = placed->slot == 0 ? records->first : records->second;
      std::string text = std::string(slot_role(placed->slot)) + ": " +
                         (placed->slot == 2 ? "the same cell as the secondary, a draw of its own"
                                            : record_text(recorder, records->group, index)) +
                         ", cell " + cell_text(placed->cell_x, placed->cell_y) + " holds " +
                         std::to_string(placed->stmp);
      // With no site for the value on the map, the slot is left alone, and the line says so
      // instead of naming a target.
      if (placed->site == kNoSite) {
        text += ", no site's tile code: the slot stays as the theatre data gives it";
      } else {
        text += ": " + site_text(sites, placed->site);
      }
      story.line(text + " " + draws_tag(event.draws));
    }
  }
}

}  // namespace kit

}  // namespace mg
