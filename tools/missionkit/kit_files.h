// Files as missionkit sees them: whole byte strings, paths joined from a
// directory and a name, and the one way the tool gives up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/directory_files.h"
#include "base/held_store.h"

namespace mg {

namespace kit {

// The files missionkit names by path, relative to the current directory or
// absolute: the generator's readers take such a path as the file's name, so
// their problems name the file as the command line did.
class PathFiles : public DirectoryFiles {
 public:
  PathFiles() : DirectoryFiles(".") {}
};

// A directory's files, held for as long as the object lives, as a run of
// the generator holds them: missionkit's writers alone (Hold::kExclusive),
// its readers together (Hold::kShared), taking turns with the runs. A wait
// is said on standard error after a second; a directory that cannot be held
// (unreadable, gone, or held past MISSIONGEN_LOCK_WAIT) gives up with one line.
// An empty dir is the current directory, as in join_path.
class HeldFiles {
 public:
  HeldFiles(const std::string& dir, Hold how);
  DirectoryFiles& files() { return files_; }

 private:
  DirectoryFiles files_;
  HeldStore held_;
};

// The directory a file named by path lies in ("." for a bare name).
std::string parent_directory(const std::string& path);

// The whole content, or nothing when the file cannot be read.
std::optional<std::string> read_whole_file(const std::string& path);

// Puts the content in place of the file whole, or leaves the file as it was.
bool replace_whole_file(const std::string& path, std::string_view content);

bool file_exists(const std::string& path);
bool is_directory(const std::string& path);

// Makes the directory and those above it that are missing, like mkdir -p;
// false unless the directory is there afterwards.
bool make_directories(const std::string& dir);
// The same for the directory a file is to be written in.
bool make_parent_directories(const std::string& path);

// dir + "/" + name, or name alone when dir is empty or ".".
std::string join_path(const std::string& dir, const std::string& name);

// The last component of a path, and that component in lower case.
std::string base_name(const std::string& path);
std::string lower_case(std::string_view text);

// Why missionkit stops: main prints "missionkit: <problem>" and then the
// usage, if any, on standard error, and exits with the code.
struct GiveUp {
  std::string problem;
  int exit_code = 1;
  std::string usage;
};

// Ends missionkit with the one line "missionkit: <problem>" on standard error.
[[noreturn]] void give_up(const std::string& problem, int exit_code = 1);

}  // namespace kit

}  // namespace mg
