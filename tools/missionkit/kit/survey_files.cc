#include "missionkit/kit/survey_files.h"

#include <unistd.h>

#include <utility>

#include "base/directory_files.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/read_limits.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

MemoryFiles memory_store(const SurveyFiles& files, MemoryFiles::Contents contents) {
  MemoryFiles store(std::move(contents));
  for (const std::string& name : files.directories) store.add_directory(name);
  for (const std::string& name : files.read_only) store.make_read_only(name);
  return store;
}

Result<SurveyFiles> load_survey_files(const std::string& dir, const std::string& world,
                                      const std::vector<std::string>& campaigns) {
  SurveyFiles files;
  // Read while no run of the generator writes, beside other readers; a
  // directory that cannot be held gives no files, as one that cannot be read.
  HeldFiles held(dir, Hold::kShared);
  if (!held.status().ok()) return files;
  DirectoryFiles& directory = held.files();
  for (const std::string& name : names_a_run_may_touch(world, campaigns)) {
    const std::string path = dir + "/" + name;  // as the user gave the directory, "./" kept
    if (is_directory(path)) {
      files.directories.insert(name);
      continue;
    }
    const size_t limit = read_limit(name);
    Result<FileContent> content = directory.read(name, limit);
    // Only a file that is not there, or that a run takes for missing (a
    // pipe, a device), is left out; any other failure to read it fails the
    // load, so that no survey runs as if it were not there.
    if (!content) {
      if (content.status().cannot_open()) continue;
      return work_failure(cannot_read(path, content.failure()));
    }
    if (content->size > limit) return too_large(path, content->size, limit);
    if (access(path.c_str(), W_OK) != 0) files.read_only.insert(name);
    files.files.emplace(name, std::move(content->bytes));
  }
  return files;
}

}  // namespace kit

}  // namespace mg
