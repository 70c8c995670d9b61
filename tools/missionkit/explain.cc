/*
 * Runs the generator on an in-memory copy of a folder and tells the story of that run. run_explain
 * sorts the arguments, loads the folder and prints; explain_run gathers the files before and
 * after, the writes in between and what the recorder saw. The generator is handed the copy and not
 * the folder. The questions ExplainedRun answers are worked out from the write list and the
 * recorder.
 */
#include "missionkit/explain.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "missionkit/command_line.h"
#include "missionkit/kit_files.h"
#include "model/run_modes.h"
#include "output/mission_file.h"

namespace mg {

namespace kit {

namespace {


// A missing file and an empty one both give an empty string.
std::string content_of(const MemoryFiles::Contents& files, const std::string& name) {
  const auto found = files.find(name);
  return found == files.end() ? std::string() : found->second;
}

// DIR's regular files in memory, as the generator would find them there:
// files this process may not write stay unwritable, folders unopenable.
// Other kinds of file (pipes, devices) read as missing, as for the generator.
MemoryFiles load_directory(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator entries(dir, error);
  // A folder that cannot be listed ends the command, while a single unreadable file below is just
  // left out.
  if (error) give_up(dir + ": cannot be listed: " + error.message());
  MemoryFiles files;
  for (const fs::directory_entry& entry : entries) {
    // Files are stored under their bare names; the joined path serves only to reach them on disk.
    const std::string name = entry.path().filename().string();
    const std::string path = join_path(dir, name);
    if (entry.is_directory(error)) {
      files.add_directory(name);
      continue;
    }
    // Tested before reading, since opening a pipe could block. A link to a regular file counts as
    // one.
    if (!entry.is_regular_file(error)) continue;
    std::optional<std::string> bytes = read_whole_file(path);
    if (!bytes) continue;  // unreadable: the generator could not read it either
    files.write(name, std::move(*bytes));
    // Marked only after the content is stored.
    if (access(path.c_str(), W_OK) != 0) files.make_read_only(name);
  }
  return files;
}

}  // namespace

std::string ExplainedRun::before_content(const std::string& name) const {
  return content_of(before, name);
}

std::string ExplainedRun::after_content(const std::string& name) const {
  return content_of(after, name);
}

// The name alone is not enough: a write that ended in any other way than kReplaced does not count.
bool ExplainedRun::mission_written() const {
  for (const FileWrite& write : writes) {
    if (write.name == kMissionFileName && write.how == FileWrite::kReplaced) return true;
  }
  return false;
}

bool ExplainedRun::map_restored() const {
  for (const FileWrite& write : writes) {
    if (write.name == "ds.wld" && write.how == FileWrite::kReplaced) return true;
  }
  return false;
}

// Without a recorded invocation the answer is no. A mode other than historical is enough for yes,
// and a historical run also needs the restored map. The recorder must be set, as explain_run does.
bool ExplainedRun::rng_seeded() const {
  if (!recorder->invocation) return false;
  return recorder->invocation->mode != kModeHistorical || map_restored();
}

// Takes the files by value, so the run changes this copy and not the caller's.
ExplainedRun explain_run(const std::string& dir, const std::vector<std::string>& arguments,
                         MemoryFiles files) {
  ExplainedRun run;
  run.dir = dir;
  run.arguments = arguments;
  // Taken before the run, which changes the same store.
  run.before = files.files();
  WatchedFiles watched(files);
  run.recorder = std::make_unique<RunRecorder>(watched);
  run.outcome = run_generator(arguments, watched, run.recorder.get());
  run.after = files.files();
  run.writes = watched.writes();
  return run;
}

int run_explain(const std::vector<std::string>& args) {
  bool json = false;
  std::vector<std::string> positional;
  // The flag may stand anywhere among the arguments.
  for (const std::string& arg : args) {
    if (arg == "--json") {
      json = true;
    } else {
      positional.push_back(arg);
    }
  }
  // The folder plus three or four arguments for the generator.
  if (positional.size() < 4 || positional.size() > 5) {
    usage_error("explain", "explain takes a folder and the generator's command line, not " +
                               std::to_string(positional.size()) + " arguments");
  }
  const std::string dir = positional[0];
  if (!is_directory(dir)) give_up(dir + ": not a folder");
  const ExplainedRun run = explain_run(
      dir, std::vector<std::string>(positional.begin() + 1, positional.end()), load_directory(dir));
  const std::string out = json ? to_json(story_json(run)) : story_text(run);
  // Written by length, so a zero byte would not cut the output short.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace kit

}  // namespace mg
