// Files as missionkit sees them: whole byte strings, paths joined from a
// directory and a name, and why a file could not be used, in the operating
// system's words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/directory_files.h"
#include "base/held_store.h"
#include "base/status.h"
#include "missionkit/kit/failures.h"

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
// is said on standard error after a second. A directory that cannot be held
// (unreadable, gone, or held past MISSIONGEN_LOCK_WAIT) gives a status that
// says so in one line. An empty dir is the current directory, as in join_path.
class HeldFiles {
 public:
  HeldFiles(const std::string& dir, Hold how);
  // Success once the directory is held; otherwise the failure of the verb.
  const Status& status() const { return status_; }
  DirectoryFiles& files() { return files_; }

 private:
  DirectoryFiles files_;
  HeldStore held_;
  Status status_;
};

// The directory a file named by path lies in ("." for a bare name).
std::string parent_directory(const std::string& path);

// The whole content, or the failure "<path>: cannot be read" with the
// reason; a file longer than its kind can need (kit/read_limits.h) is
// refused unread.
Result<std::string> read_whole_file(const std::string& path);
// The same, nothing when there is no such file.
Result<std::optional<std::string>> read_file_if_there(const std::string& path);
// The same of a store's file.
Result<std::optional<std::string>> read_file_if_there(FileStore& files, const std::string& path);

// Whether a file (of any kind) stands at path: false only when there is
// none (ENOENT, or ENOTDIR: a part of the path is no directory); any other
// error of the system fails "<path>: cannot be read: <reason>", exit 1,
// with the error as the failure's os_error.
Result<bool> file_exists(const std::string& path);

// Makes the directory and those above it that are missing, like mkdir -p;
// false, with errno saying why, unless the directory is there afterwards.
bool make_directories(const std::string& dir);

// Whether path names a directory (after symbolic links).
bool is_directory(const std::string& path);

// dir + "/" + name, or name alone when dir is empty or ".".
std::string join_path(const std::string& dir, const std::string& name);

// The last component of a path, and that component in lower case.
std::string base_name(const std::string& path);
std::string lower_case(std::string_view text);

// "<path>: cannot be read", and the operating system's reason: error when
// the reader gave one, else what opening the file again tells.
std::string cannot_read(const std::string& path, int error = 0);
// The same for a store's failure to read the file, with the store's reason.
std::string cannot_read(const std::string& path, const Failure& failure);

// The problem, and ": <reason>" when the last call that failed set errno.
std::string with_reason(const std::string& problem);

// The directory a verb works on, or the failure naming it and the reason.
Status require_directory(const std::string& dir);

// The campaign named on a verb's command line, which exists when its
// campaign file is in the directory; otherwise the failure naming that file
// and the reason, as missiongen refuses a run on a campaign it cannot open.
Status require_campaign(const std::string& dir, const std::string& world_name,
                        const std::string& campaign_name);

// Why the file cannot be put in place, as an errno value, or 0: a
// directory of that name, a directory or a file that may not be written.
int write_refusal(const std::string& path);

// A file a verb is to write once its work is done (what: "the picture"),
// made ready before the work starts: its directory made, and writable.
Status prepare_output(const std::string& path, const std::string& what);

// Puts the content in place of the file whole, or fails with
// "<path>: <problem>" and the reason ("cannot write the picture").
Status write_output(const std::string& path, std::string_view content, const std::string& problem);

}  // namespace kit

}  // namespace mg
