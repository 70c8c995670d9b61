/*
 * Two recorders follow a run. WatchedFiles hands each file operation on to the store beneath it
 * and appends its notes of changes to one list. RunRecorder turns observer calls into events
 * through add, which charges each with the draws made since the one before. The order of calls
 * matters: world_loaded supplies the state that later calls read, list_drawn and
 * historical_group_drawn leave values for the events after them, and run_ended copies the state
 * and lets go of it.
 */
#include "missionkit/explain/explain_record.h"

#include <cstring>

#include "campaign/usable_entries.h"
#include "model/placement.h"
#include "model/run_modes.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

// Opening a file for update changes nothing yet, so the noting is done here, at the write. The
// object refers back to the WatchedFiles that opened it, which must outlive it.
class WatchedFiles::Updatable : public UpdatableFile {
 public:
  Updatable(WatchedFiles& owner, std::string name, std::unique_ptr<UpdatableFile> file)
      : owner_(owner), name_(std::move(name)), file_(std::move(file)) {}
  Result<FileContent> read(size_t limit) override { return file_->read(limit); }
  Status write_at(uint64_t offset, std::string_view bytes) override {
    Status written = file_->write_at(offset, bytes);
    // The range is half open: 8 bytes written at offset 16 are noted as 16 to 24.
    owner_.note({name_, FileWrite::kUpdated, offset, offset + bytes.size()});
    return written;
  }

 private:
  WatchedFiles& owner_;
  std::string name_;
  std::unique_ptr<UpdatableFile> file_;
};

void WatchedFiles::note(FileWrite write) {
  writes_.push_back(std::move(write));
}

Result<FileContent> WatchedFiles::read(const std::string& name, size_t limit) {
  return files_.read(name, limit);
}

Result<std::unique_ptr<UpdatableFile>> WatchedFiles::open_for_update(const std::string& name) {
  MG_ASSIGN_OR_RETURN(std::unique_ptr<UpdatableFile> file, files_.open_for_update(name));
  return std::unique_ptr<UpdatableFile>(std::make_unique<Updatable>(*this, name, std::move(file)));
}

Result<std::unique_ptr<OutputFile>> WatchedFiles::create(const std::string& name) {
  Result<std::unique_ptr<OutputFile>> file = files_.create(name);
  // Noted on opening, before any content is there; a failed create leaves no note.
  if (file.ok()) note({name, FileWrite::kCreated});
  return file;
}

Status WatchedFiles::replace(const std::string& name, std::string_view content) {
  Status replaced = files_.replace(name, content);
  if (replaced.ok()) note({name, FileWrite::kReplaced});
  return replaced;
}

Status WatchedFiles::copy(const std::string& from, const std::string& to) {
  Status copied = files_.copy(from, to);
  // A copy changes its target alone, so that name is noted, as replaced even if no such file
  // existed.
  if (copied.ok()) note({to, FileWrite::kReplaced});
  return copied;
}

Status WatchedFiles::remove(const std::string& name) {
  Status removed = files_.remove(name);
  if (removed.ok()) note({name, FileWrite::kRemoved});
  return removed;
}

// With 10 draws seen and the generator now at 14, the event gets draws_before 10 and draws 4, and
// the next one counts from 14. Before the world is loaded there is no state to ask, and the count
// stands at 0.
void RunRecorder::add(EventPayload what) {
  const uint64_t now = state_ != nullptr ? state_->rng.draws() : 0;
  events.push_back({draws_seen_, now - draws_seen_, std::move(what)});
  draws_seen_ = now;
}

void RunRecorder::note_campaign() {
  if (!campaign_at_start) campaign_at_start = state_->campaign;
}

void RunRecorder::invocation_parsed(const Invocation& parsed) {
  invocation = parsed;
}

void RunRecorder::world_loaded(const RunState& state) {
  state_ = &state;
  loaded = true;
  site_count = state.sites.count;
  map_point_count = state.theatre.map_point_count;
  range_count = state.ranges.count;
  for (int16_t r = 0; r < range_count; ++r) {
    const int16_t point = home_base_index(r, range_count, state.theatre);
    // A range whose index falls outside the map points is left out, so home_bases can be shorter
    // than range_count.
    if (point < 0 || point >= kMaxMapPoints) continue;
    home_bases.push_back(
        {r, point, state.theatre.map_points[point].x, state.theatre.map_points[point].y});
  }
  // The historical path reads the real mission file next, as it is now.
  if (invocation && invocation->mode == kModeHistorical) {
    const std::string name = real_mission_file_name(invocation->world_name);
    // A file that cannot be read or parsed leaves real_mission empty, and historical_group_drawn
    // then reports 0 records.
    if (const Result<FileContent> file = files_.read(name, kRealMissionFileLimit)) {
      RealMission mission{};
      if (parse_real_mission_file(file->bytes, name, range_count, state.theatre, mission).ok()) {
        real_mission = std::move(mission);
      }
    }
  }
}

void RunRecorder::free_pass_started(int pass) {
  add(PassStarted{pass});
}

void RunRecorder::free_primary_drawn(int16_t site, int16_t range, uint16_t cell) {
  const Site& drawn = state_->sites[site];
  primary_group_ = drawn.group;
  add(FreePrimary{site, drawn.stmp, drawn.group, range, cell});
}

void RunRecorder::nearby_search_ended(const NearbySearch& search) {
  add(SearchEnded{search, primary_group_});
}

void RunRecorder::losses_applied(int records, int entries_struck, bool objective_struck) {
  note_campaign();
  add(LossesApplied{records, entries_struck, objective_struck});
}

void RunRecorder::list_drawn(int16_t list, int16_t counter, bool gives_primary) {
  note_campaign();
  const CampaignState& campaign = state_->campaign;
  if (gives_primary) {
    due_list_count_ = campaign.list_counts[list];
    // The primary is struck in place later, so the list is copied now for campaign_primary_taken
    // to compare with.
    std::memcpy(due_list_, campaign.lists[list], sizeof due_list_);
  }
  add(ListDrawn{list, counter, campaign.balance[list], usable_entries(campaign, list),
                gives_primary});
}

void RunRecorder::campaign_primary_taken(int16_t list, const ListEntry& entry, int16_t range) {
  // The entry taken is the one usable before and struck now.
  PrimaryTaken taken{list, entry, range};
  taken.entries = due_list_count_;
  const ListEntry* now = state_->campaign.lists[list];
  bool found = false;
  // Counting from 0, take five entries with entry 1 struck earlier and entry 3 struck now. Entry 1
  // is skipped, entries 0 and 2 are counted, entry 3 gets position 2, and usable ends at 4.
  for (int j = 0; j < due_list_count_; ++j) {
    if (is_struck(due_list_[j])) continue;
    if (!found && is_struck(now[j])) {
      found = true;
      taken.position = taken.usable;
    }
    ++taken.usable;
  }
  add(taken);
}

void RunRecorder::group_pick(int slot, uint8_t group, int16_t usable, int16_t site) {
  note_campaign();
  const uint16_t cell = site >= 0 ? state_->sites[site].cell : 0;
  add(GroupPick{slot, group, usable, site, cell});
}

void RunRecorder::campaign_build(const CampaignBuildEvent& build) {
  add(BuildTried{build});
}

void RunRecorder::historical_group_drawn(int16_t group, bool is_last_group) {
  last_group_drawn_ = group;
  const int16_t records = real_mission ? real_mission->group_sizes[group] : 0;
  add(GroupDrawn{group, is_last_group, records});
}

void RunRecorder::historical_records_drawn(int16_t first, int16_t second, int redraws) {
  add(RecordsDrawn{first, second, redraws, last_group_drawn_});
}

void RunRecorder::record_target_placed(int slot, int16_t cell_x, int16_t cell_y, int16_t site) {
  const uint8_t value = state_->map.cells[cell_number(cell_x, cell_y)];
  add(RecordPlaced{slot, cell_x, cell_y, site, value});
}

void RunRecorder::run_ended(const RunState& state) {
  state_ = &state;
  // The announced state lives no longer than the run, so the story needs a copy of its own.
  final_state = std::make_unique<RunState>(state);
  state_ = nullptr;
}

}  // namespace kit

}  // namespace mg
