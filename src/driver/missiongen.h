// The generator as a library: one run of `missiongen <world> <mode> <seed>
// [<campaign>]` over the files of a FileStore, with no state outside the
// call, so that runs on different stores may go on at once on any threads.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/api.h"
#include "base/file_store.h"
#include "model/range_set.h"
#include "model/run_observer.h"

namespace mg {

struct RunOutcome {
  int exit_code = 0;
  std::string console;    // the bytes the run prints, as they stand
  bool key_wait = false;  // the program waits for a key before it exits
  // Why, when an error of the operating system is the cause ("ds.sav:
  // Input/output error"); the program gives it on standard error.
  std::string cause;
  // The primary site whose group the mission writer refused, where that
  // ended the run (the console says so in words); -1 otherwise.
  int refused_primary = -1;
};

// arguments are the command line after the program's name. An observer, when
// given, hears the run's events as they happen (model/run_observer.h); the
// run is the same with or without one.
MG_API RunOutcome run_generator(const std::vector<std::string>& arguments, FileStore& files,
                                RunObserver* observer = nullptr);

// A world's four files as a run loads them, loaded once for many runs of one
// world over stores that hold the same files, such as the seeds of a survey.
struct SharedWorld;
struct RunState;

// The world that a run of these arguments loads from these files, which
// change as that run's would up to there (mode -5 restores ds.wld, the run
// log is created); null when such a run ends before its world is loaded.
// For the free mode, the nearby landings of the ranges walked are walked once
// for all its runs, on this many threads (0 for one per processor): for so
// many runs that they repay it (free/walk_choice.h).
MG_API std::shared_ptr<const SharedWorld> load_world_once(const std::vector<std::string>& arguments,
                                                          FileStore& files,
                                                          std::bitset<kMaxRanges> walked = {},
                                                          unsigned threads = 0);

// The ranges of a world loaded for the free mode whose nearby landings repay
// their walk for runs_left more runs on this many threads, judged from what
// the nearby searches of runs_sampled runs over it made, by range; none for
// another mode.
MG_API std::bitset<kMaxRanges> ranges_worth_walking(const SharedWorld& world,
                                                    const std::vector<RangeSearches>& sampled,
                                                    uint64_t runs_sampled, uint64_t runs_left,
                                                    unsigned threads);

// Runs over one loaded world, one at a time: each is the run of
// run_generator over a store that also holds the world's files as they were
// loaded, but it reads none of them and resets only the tables a run writes
// (sites, theatre, campaign, random source). A run of another world loads
// its own. The loaded world is shared, unchanged, by any number of these.
class MG_API WorldRuns {
 public:
  explicit WorldRuns(std::shared_ptr<const SharedWorld> world);
  ~WorldRuns();
  WorldRuns(const WorldRuns&) = delete;
  WorldRuns& operator=(const WorldRuns&) = delete;

  RunOutcome run(const std::vector<std::string>& arguments, FileStore& files,
                 RunObserver* observer = nullptr);

 private:
  std::shared_ptr<const SharedWorld> world_;
  std::unique_ptr<RunState> state_;  // the world's read-only tables copied once
  bool campaign_written_ = false;    // by a run since the last reset
};

}  // namespace mg
