// A world's directory loaded into memory: the files a run of the world may
// use, read once, with the names that are directories and the files this
// process may not write, and a store in memory over them, so that a run over
// it finds what it would find in the directory. The survey runs every seed
// from them; explain and report run one seed over them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "base/memory_files.h"
#include "base/status.h"

namespace mg {

namespace kit {

// The files a run of the world may use, as every run of a survey starts
// from them.
struct SurveyFiles {
  MemoryFiles::Contents files;        // regular files, by name
  std::set<std::string> directories;  // names that are directories
  std::set<std::string> read_only;    // files this process may not write
};

// Those files of the directory, read once while holding the directory as a
// run does, so no run of the generator changes them half-way. Pipes, devices
// and sockets are left out, as a run takes them for missing files. A file
// longer than its kind can need (kit/read_limits.h) fails the load unread,
// with one line naming it and the limit.
Result<SurveyFiles> load_survey_files(const std::string& dir, const std::string& world,
                                      const std::vector<std::string>& campaigns);
inline Result<SurveyFiles> load_survey_files(const std::string& dir, const std::string& world,
                                             const std::string& campaign) {
  return load_survey_files(dir, world, std::vector<std::string>{campaign});
}

// A store in memory that holds the contents, with the directories and the
// read-only files of the loaded files: a run over it finds what it would
// find in the directory.
MemoryFiles memory_store(const SurveyFiles& files, MemoryFiles::Contents contents);

}  // namespace kit

}  // namespace mg
