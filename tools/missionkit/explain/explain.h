// missionkit explain DIR WORLD MODE SEED [CAMPAIGN] [--json]: the run that
// `missiongen WORLD MODE SEED [CAMPAIGN]` would make on the files of DIR,
// replayed in memory through the generator itself, told step by step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/memory_files.h"
#include "driver/missiongen.h"
#include "missionkit/explain/explain_record.h"
#include "missionkit/kit/command_line.h"
#include "missionkit/kit/node_tree.h"

namespace mg {

namespace kit {

// One replayed run and everything explain tells of it.
struct ExplainedRun {
  std::string dir;
  std::vector<std::string> arguments;  // the generator's command line
  MemoryFiles::Contents before;        // DIR's files as loaded
  MemoryFiles::Contents after;         // the same files once the run is over
  std::vector<FileWrite> writes;
  std::unique_ptr<RunRecorder> recorder;
  RunOutcome outcome;

  // The content of a file before or after the run, empty when there was none.
  std::string before_content(const std::string& name) const;
  std::string after_content(const std::string& name) const;
  // Whether the run put a new missions.qvr in place.
  bool mission_written() const;
  // Whether the run restored ds.wld from ds.sav (a historical run does first).
  bool map_restored() const;
  // Whether the run seeded its random source: a historical run seeds it only
  // once ds.wld is restored.
  bool rng_seeded() const;
};

// Runs the generator over files, in memory, with a recorder attached.
ExplainedRun explain_run(const std::string& dir, const std::vector<std::string>& arguments,
                         MemoryFiles files);

// The story for people: short, a long search or many list draws one line.
std::string story_text(const ExplainedRun& run);

// Every event, the mission file's bytes and fields, and the summary.
Node story_json(const ExplainedRun& run);

Result<int> run_explain(const Arguments& arguments);

}  // namespace kit

}  // namespace mg
