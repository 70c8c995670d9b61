// What every run of the generator promises about the files of its directory,
// whatever its input: nothing half-written, nothing lost, nothing left over,
// and a clear end. A run is judged from the directory before and after it,
// its exit code and its console; both the mutation tests and the whole-run
// fuzz target hold every run to these promises.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mg {

struct DirectoryEntry {
  enum Kind { kFile, kDirectory, kOther };
  Kind kind = kFile;
  std::string bytes;  // files only

  bool operator==(const DirectoryEntry&) const = default;
};

// Whether the name is that of the file in which the Windows store keeps
// its directory's lock (base/directory_files.h): made by the first hold and
// left there, it is none of a run's files, and listings of what a run left
// pass it over.
bool is_lock_file(const std::string& name);

// Every entry of the directory by name but the lock file; subdirectories
// are not entered.
using DirectorySnapshot = std::map<std::string, DirectoryEntry>;
DirectorySnapshot snapshot_directory(const std::string& path);

struct RunInvocation {
  std::string world_name;
  int16_t mode = 0;  // as the generator parses it
  std::string campaign_name;
};

// Each broken promise as one line; empty when the run kept them all.
std::vector<std::string> broken_promises(const RunInvocation& invocation,
                                         const DirectorySnapshot& before,
                                         const DirectorySnapshot& after, int exit_code,
                                         const std::string& console);

}  // namespace mg
