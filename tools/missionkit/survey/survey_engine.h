// The survey engine: every seed of one mode run in process over a world's
// files, on several threads, each run from the same starting files, with
// what each seed gave and what the seeds add up to. What a run changes (the
// run log, the mission file, the campaign file, the real mission file's last
// group, ds.wld) never reaches the next seed, so each seed's outcome is that
// of one `missiongen WORLD MODE SEED [CAMPAIGN]` on a copy of the directory.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/memory_files.h"
#include "driver/missiongen.h"
#include "missionkit/kit/survey_files.h"
#include "missionkit/survey/seed_files.h"
#include "model/range_set.h"
#include "model/run_modes.h"
#include "model/site_table.h"
#include "model/units.h"

namespace mg {

namespace kit {

struct SurveyRequest {
  std::string world;
  int16_t mode = kModeFree;
  // The fourth argument of every run, when there is one.
  std::optional<std::string> campaign;
  uint16_t first_seed = 0;
  uint16_t last_seed = 65535;
  unsigned jobs = 0;  // threads; 0 for std::thread::hardware_concurrency()

  // The command line of one run, after the program's name.
  std::vector<std::string> arguments(uint16_t seed) const;
};

enum class SeedResult {
  kMission,    // a mission file was written; in mode -2, a campaign created
  kNoMission,  // the run completed without a mission
  kError,      // the run failed: exit code 1 or 2 and a message
};

// What one seed gave.
struct SeedOutcome {
  uint16_t seed = 0;
  RunOutcome run;
  SeedResult result = SeedResult::kNoMission;
  // A mission's primary, secondary and tertiary, as its mission file names
  // them, with the cells it gives them; a new campaign's objective in slot 0.
  std::array<int16_t, 3> sites{kNoSite, kNoSite, kNoSite};
  std::array<uint16_t, 3> cells{};
  int16_t range = -1;  // whose home base the mission flies from; the objective's range
  uint64_t draws = 0;
  uint32_t passes = 0;            // passes of a free mission
  std::bitset<kMaxSites> listed;  // mode -2: sites with an entry in the new lists
};

// A per-run figure over the seeds: the median is the lower middle value, the
// 99th percentile the nearest rank, the seed the first with the maximum.
struct Distribution {
  uint32_t runs = 0;
  uint64_t total = 0;
  uint64_t median = 0;
  uint64_t p99 = 0;
  uint64_t max = 0;
  uint16_t max_seed = 0;

  double mean() const { return runs == 0 ? 0.0 : static_cast<double>(total) / runs; }
};

// The seeds that failed with one message.
struct MessageTally {
  std::string message;  // the console bytes
  int exit_code = 0;
  bool key_wait = false;
  uint32_t count = 0;
  uint16_t first_seed = 0;
  // The primary site the mission writer refused for its group, where the
  // message says so; -1 otherwise.
  int refused_primary = -1;
};

// How often a site was chosen, over the seeds that completed.
struct SiteTally {
  std::array<uint32_t, 3> as_target{};  // primary, secondary, tertiary of a mission
  uint32_t as_objective = 0;            // mode -2
  uint32_t in_lists = 0;                // mode -2: campaigns whose lists hold it

  uint32_t total() const {
    return as_target[0] + as_target[1] + as_target[2] + as_objective + in_lists;
  }
};

struct SurveyResult {
  SurveyRequest request;  // with the threads used
  uint32_t seeds_asked = 0;
  uint32_t seeds_run = 0;  // fewer when the survey was stopped
  bool stopped = false;
  uint32_t missions = 0;
  uint32_t no_missions = 0;
  uint32_t errors = 0;
  std::vector<MessageTally> messages;  // most frequent first, then by first seed
  std::array<SiteTally, kMaxSites> sites{};
  std::array<uint32_t, kMaxRanges> range_missions{};
  std::vector<uint32_t> cell_targets = std::vector<uint32_t>(kMapCells);  // targets per cell
  Distribution draws;
  Distribution passes;  // of the completed free missions
  // The ranges whose nearby landings the survey walked for its later seeds.
  std::bitset<kMaxRanges> walked;
  double seconds = 0;
};

struct SurveyControl {
  // Workers take no further seed once it is set; the result then holds the
  // seeds run so far.
  const std::atomic<bool>* stop = nullptr;
  // Called on the calling thread about ten times a second while the survey
  // runs, and once at its end.
  std::function<void(uint32_t done, uint32_t asked)> progress;
  // Called for every seed on the worker thread that ran it (the callee
  // synchronises), with what the run changed.
  std::function<void(const SeedOutcome&, const SeedChanges&)> record;
};

// Runs seeds request.first_seed to request.last_seed. Memory grows with the
// threads (the files a run writes and one tally each), not with the seeds,
// beyond two numbers per seed for the distributions.
SurveyResult run_survey(const SurveyFiles& files, const SurveyRequest& request,
                        const SurveyControl& control = {});

}  // namespace kit

}  // namespace mg
