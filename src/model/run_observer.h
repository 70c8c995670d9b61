// What a run tells whoever listens: the events of its selection paths, in
// the order they happen, for tools that explain or survey runs. A run
// without an observer makes no call and keeps no record.
#pragma once

#include <cstdint>

#include "base/api.h"
#include "model/campaign_state.h"
#include "model/invocation.h"
#include "model/run_state.h"

namespace mg {

// Why one attempt of a nearby search gave no target.
enum class AttemptFailure {
  kTerrain,       // the cell holds terrain, or a byte of 128 and more
  kNoSiteOfCode,  // no site has the cell's tile code
  kNoneOfGroup,   // no site of that code is of the primary's group
  kWasPrimary,    // the candidate drawn was the primary
  kWasExcluded,   // the candidate drawn was the secondary (tertiary search only)
};
constexpr int kAttemptFailureKinds = 5;

// One search for a secondary (slot 1) or tertiary (slot 2) of a free mission.
struct NearbySearch {
  int slot = 0;
  int16_t range = 0;
  int attempts = 0;    // attempts made, the successful one included
  uint64_t draws = 0;  // draws made by the search
  int failures[kAttemptFailureKinds] = {};
  int16_t site = kNoSite;  // the target placed, or kNoSite when the search gave up
  uint16_t cell = 0;       // its cell
};

// What the nearby searches of some runs made in one range, added up.
struct RangeSearches {
  uint64_t draws = 0;
  uint64_t searches = 0;

  void add(const NearbySearch& search) {
    draws += search.draws;
    ++searches;
  }
};

// One build of the campaign lists at creation.
struct CampaignBuildEvent {
  int16_t objective_site = 0;
  uint8_t x = 0;
  uint8_t y = 0;
  int16_t range = 0;
  int16_t entries = 0;
  bool accepted = false;  // enough entries to keep
};

class MG_API RunObserver {
 public:
  virtual ~RunObserver() = default;

  virtual void invocation_parsed(const Invocation& /*invocation*/) {}
  // Every file of the world is loaded; nothing has been drawn yet.
  virtual void world_loaded(const RunState& /*state*/) {}

  // Free missions: each pass draws a primary; a primary on a counting cell
  // is followed by the two nearby searches.
  virtual void free_pass_started(int /*pass*/) {}
  virtual void free_primary_drawn(int16_t /*site*/, int16_t /*range*/, uint16_t /*cell*/) {}
  virtual void nearby_search_ended(const NearbySearch& /*search*/) {}

  // Campaign missions: each list draw moves its counter; a due list with
  // usable entries gives the primary.
  virtual void losses_applied(int /*records*/, int /*entries_struck*/, bool /*objective_struck*/) {}
  virtual void list_drawn(int16_t /*list*/, int16_t /*counter*/, bool /*gives_primary*/) {}
  virtual void campaign_primary_taken(int16_t /*list*/, const ListEntry& /*entry*/,
                                      int16_t /*range*/) {}
  // A pick of the secondary (slot 1) or tertiary (slot 2) among the usable
  // entries of the group; site is kNoSite when too few were left.
  virtual void group_pick(int /*slot*/, uint8_t /*group*/, int16_t /*usable*/, int16_t /*site*/) {}
  virtual void campaign_build(const CampaignBuildEvent& /*build*/) {}

  // Historical missions.
  virtual void historical_group_drawn(int16_t /*group*/, bool /*is_last_group*/) {}
  virtual void historical_records_drawn(int16_t /*first*/, int16_t /*second*/, int /*redraws*/) {}
  // site is kNoSite when the record's cell shows no site's tile code.
  virtual void record_target_placed(int /*slot*/, int16_t /*cell_x*/, int16_t /*cell_y*/,
                                    int16_t /*site*/) {}

  // The run is over, with a mission or without, or failed; the state is as
  // the run leaves it.
  virtual void run_ended(const RunState& /*state*/) {}
};

}  // namespace mg
