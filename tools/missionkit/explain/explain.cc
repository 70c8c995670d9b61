/*
 * Runs the generator on files held in memory and tells the story of that run. run_explain checks
 * the operands, loads the files and passes them to explain_run, which keeps the contents before
 * and after, the writes and what the recorder noted. The ExplainedRun methods answer questions
 * from those records, and the story is made as JSON or text from the same run.
 */
#include "missionkit/explain/explain.h"

#include <cstdio>

#include "missionkit/kit/command_line.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/survey_files.h"
#include "missionkit/kit/version.h"
#include "model/run_modes.h"
#include "output/mission_file.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

// A missing file and an empty one both give an empty string, so callers cannot tell them apart by
// the content.
std::string content_of(const MemoryFiles::Contents& files, const std::string& name) {
  const auto found = files.find(name);
  return found == files.end() ? std::string() : found->second;
}

// A run that goes on with a campaign needs its file; one that makes a new
// campaign or ignores the name does not.
Status require_named_campaign(const ExplainedRun& run) {
  // A run with no recorded invocation passes here, as there are no names to check.
  const std::optional<Invocation>& invocation = run.recorder->invocation;
  if (!invocation || !is_campaign_mode(invocation->mode) || invocation->mode == kModeNewCampaign) {
    return {};
  }
  return require_campaign(run.dir, invocation->world_name, invocation->campaign_name);
}

}  // namespace

std::string ExplainedRun::before_content(const std::string& name) const {
  return content_of(before, name);
}

std::string ExplainedRun::after_content(const std::string& name) const {
  return content_of(after, name);
}

// Only a write that replaced the mission file counts; one made in another way leaves this false.
bool ExplainedRun::mission_written() const {
  for (const FileWrite& write : writes) {
    if (write.name == kMissionFileName && write.how == FileWrite::kReplaced) return true;
  }
  return false;
}

bool ExplainedRun::map_restored() const {
  for (const FileWrite& write : writes) {
    if (write.name == kRestoredMapName && write.how == FileWrite::kReplaced) return true;
  }
  return false;
}

// Without an invocation the answer is no. In historical mode it depends on the map having been
// restored; in the other modes an invocation is enough.
bool ExplainedRun::rng_seeded() const {
  if (!recorder->invocation) return false;
  return recorder->invocation->mode != kModeHistorical || map_restored();
}

ExplainedRun explain_run(const std::string& dir, const std::vector<std::string>& arguments,
                         MemoryFiles files) {
  ExplainedRun run;
  run.dir = dir;
  run.arguments = arguments;
  // Must be taken before run_generator, which works on this same store through watched; the
  // contents after the run are taken from it below.
  run.before = files.files();
  WatchedFiles watched(files);
  run.recorder = std::make_unique<RunRecorder>(watched);
  run.outcome = run_generator(arguments, watched, run.recorder.get());
  run.after = files.files();
  run.writes = watched.writes();
  return run;
}

Result<int> run_explain(const Arguments& arguments) {
  const bool json = arguments.has("json");
  const std::vector<std::string>& positional = arguments.operands;
  const std::string dir = positional[0];
  MG_RETURN_IF_FAILED(require_directory(dir));
  MG_RETURN_IF_FAILED(world_name_argument("explain", positional[1]));
  // The files a run may use, read as a run reads them, while no run changes them.
  MG_ASSIGN_OR_RETURN(
      const SurveyFiles loaded,
      load_survey_files(dir, positional[1], positional.size() == 5 ? positional[4] : ""));
  // The first operand is the directory and is kept from the generator, whose arguments start at
  // the world name.
  const ExplainedRun run =
      explain_run(dir, std::vector<std::string>(positional.begin() + 1, positional.end()),
                  memory_store(loaded, loaded.files));
  // This can only be checked after the run, because the mode and the names come from the
  // invocation recorded during it. On failure no story is printed.
  MG_RETURN_IF_FAILED(require_named_campaign(run));
  const std::string out = json ? to_json(with_version(story_json(run))) : story_text(run);
  std::fwrite(out.data(), 1, out.size(), stdout);
  // The exit code is 0 once the story is printed, whatever the outcome of the explained run.
  return 0;
}

}  // namespace kit

}  // namespace mg
