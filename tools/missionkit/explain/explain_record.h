// What missionkit explain keeps of one run: every event the generator's
// observer hears, each with the draws made since the event before it, and the
// files the run wrote in its store.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/file_store.h"
#include "base/memory_files.h"
#include "historical/real_mission_file.h"
#include "model/run_observer.h"
#include "model/run_state.h"

namespace mg {

namespace kit {

// The events, with what the run's state tells about them at that moment.
struct PassStarted {
  int pass = 0;
};
struct FreePrimary {
  int16_t site = 0;
  uint8_t stmp = 0;
  uint8_t group = 0;
  int16_t range = -1;  // -1: the pass ends here
  uint16_t cell = 0;
};
struct SearchEnded {
  NearbySearch search;
  uint8_t group = 0;  // the primary's
};
struct LossesApplied {
  int records = 0;
  int entries_struck = 0;
  bool objective_struck = false;
};
struct ListDrawn {
  int16_t list = 0;
  int16_t counter = 0;
  int16_t period = 0;
  int16_t usable = 0;
  bool gives_primary = false;
};
struct PrimaryTaken {
  int16_t list = 0;
  ListEntry entry{};
  int16_t range = -1;
  int16_t position = 0;  // usable entries of the list before it
  int16_t usable = 0;    // usable entries of the list before it was taken
  int16_t entries = 0;   // entries of the list, struck ones included
};
struct GroupPick {
  int slot = 0;
  uint8_t group = 0;
  int16_t usable = 0;
  int16_t site = kNoSite;
  uint16_t cell = 0;
};
struct BuildTried {
  CampaignBuildEvent build;
};
struct GroupDrawn {
  int16_t group = 0;
  bool is_last_group = false;
  int16_t records = 0;  // of the group, when the real mission file could be read
};
struct RecordsDrawn {
  int16_t first = 0;
  int16_t second = 0;
  int redraws = 0;
  int16_t group = 0;
};
struct RecordPlaced {
  int slot = 0;
  int16_t cell_x = 0;
  int16_t cell_y = 0;
  int16_t site = kNoSite;
  uint8_t stmp = 0;  // the cell's byte on the map
};

using EventPayload =
    std::variant<PassStarted, FreePrimary, SearchEnded, LossesApplied, ListDrawn, PrimaryTaken,
                 GroupPick, BuildTried, GroupDrawn, RecordsDrawn, RecordPlaced>;

struct Event {
  uint64_t draws_before = 0;  // draws of the run before this step
  uint64_t draws = 0;         // draws of this step, up to the event
  EventPayload what;
};

// A file the run changed in its store.
struct FileWrite {
  enum How { kCreated, kReplaced, kUpdated, kRemoved };
  std::string name;
  How how = kCreated;
  uint64_t first_byte = 0;  // kUpdated: the bytes rewritten in place
  uint64_t end_byte = 0;
};

// The store a replayed run writes to: the files in memory, every change
// noted in order.
class WatchedFiles : public FileStore {
 public:
  explicit WatchedFiles(MemoryFiles& files) : files_(files) {}

  const std::vector<FileWrite>& writes() const { return writes_; }

  Result<FileContent> read(const std::string& name, size_t limit) override;
  Result<std::unique_ptr<UpdatableFile>> open_for_update(const std::string& name) override;
  Result<std::unique_ptr<OutputFile>> create(const std::string& name) override;
  Status replace(const std::string& name, std::string_view content) override;
  Status copy(const std::string& from, const std::string& to) override;
  Status remove(const std::string& name) override;
  // Through this store's replace and remove, so that each is noted.
  Status change(const FileChange& change) override { return change_putting_back(*this, change); }

 private:
  class Updatable;
  void note(FileWrite write);

  MemoryFiles& files_;
  std::vector<FileWrite> writes_;
};

// A home base as the loaded theatre gives it.
struct HomeBase {
  int16_t range = 0;
  int16_t map_point = 0;
  int16_t x = 0;
  int16_t y = 0;
};

// The observer: it keeps the events and a copy of the state the run ends
// with. The state the run announces when its world is loaded lives as long
// as the run, so the recorder reads it at each later event.
class RunRecorder : public RunObserver {
 public:
  // files: the run's store, read while the run goes on for the real mission
  // file of a historical run.
  explicit RunRecorder(FileStore& files) : files_(files) {}

  std::optional<Invocation> invocation;
  // Set once the world is loaded.
  bool loaded = false;
  int16_t site_count = 0;
  int16_t map_point_count = 0;
  int16_t range_count = 0;
  std::vector<HomeBase> home_bases;  // the ranges with a map point for one
  std::vector<Event> events;
  // The campaign lists when the campaign's first event came, losses applied.
  std::optional<CampaignState> campaign_at_start;
  // The real mission file, when the run is historical and the file reads.
  std::optional<RealMission> real_mission;
  // The state the run left, once it has ended.
  std::unique_ptr<RunState> final_state;

  void invocation_parsed(const Invocation& parsed) override;
  void world_loaded(const RunState& state) override;
  void free_pass_started(int pass) override;
  void free_primary_drawn(int16_t site, int16_t range, uint16_t cell) override;
  void nearby_search_ended(const NearbySearch& search) override;
  void losses_applied(int records, int entries_struck, bool objective_struck) override;
  void list_drawn(int16_t list, int16_t counter, bool gives_primary) override;
  void campaign_primary_taken(int16_t list, const ListEntry& entry, int16_t range) override;
  void group_pick(int slot, uint8_t group, int16_t usable, int16_t site) override;
  void campaign_build(const CampaignBuildEvent& build) override;
  void historical_group_drawn(int16_t group, bool is_last_group) override;
  void historical_records_drawn(int16_t first, int16_t second, int redraws) override;
  void record_target_placed(int slot, int16_t cell_x, int16_t cell_y, int16_t site) override;
  void run_ended(const RunState& state) override;

 private:
  void add(EventPayload what);
  void note_campaign();

  FileStore& files_;
  const RunState* state_ = nullptr;
  uint64_t draws_seen_ = 0;
  // The due list's entries just before its primary is taken.
  ListEntry due_list_[kListCapacity] = {};
  int16_t due_list_count_ = 0;
  int16_t last_group_drawn_ = 0;
  uint8_t primary_group_ = 0;
};

}  // namespace kit

}  // namespace mg
