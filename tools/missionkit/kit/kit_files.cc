/*
 * Reads, checks and writes files named by path, and turns what goes wrong into one-line failures
 * that carry the system's reason. Content goes through a FileStore, whose failures bring their own
 * error, while the direct system calls leave theirs in errno for with_reason to pick up. That
 * makes errno shared state here: functions clear it before a call, or set it themselves, and read
 * it before another call can change it. A verb calls prepare_output before its work and
 * write_output after it.
 */
#include "missionkit/kit/kit_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "base/console.h"
#include "missionkit/kit/read_limits.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

bool make_parent_directories(const std::string& path) {
  return make_directories(parent_directory(path));
}

}  // namespace

bool is_directory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Result<std::optional<std::string>> read_file_if_there(const std::string& path) {
  PathFiles files;
  return read_file_if_there(files, path);
}

Result<std::optional<std::string>> read_file_if_there(FileStore& files, const std::string& path) {
  const size_t limit = read_limit(path);
  Result<FileContent> content = files.read(path, limit);
  // A size over the limit becomes a failure before the bytes are handed on, so a caller gets
  // content, nothing for a missing file, or a failure.
  if (content.ok() && content->size > limit) return too_large(path, content->size, limit);
  if (content.ok()) return std::optional<std::string>(std::move(content->bytes));
  if (content.status().code() == Code::kNotFound) return std::optional<std::string>();
  // The reason is the store's, not whatever call failed last.
  return work_failure(cannot_read(path, content.failure()));
}

Result<std::string> read_whole_file(const std::string& path) {
  MG_ASSIGN_OR_RETURN(std::optional<std::string> content, read_file_if_there(path));
  // The empty optional carries no error, so ENOENT is given by hand; with 0, cannot_read would
  // open the path again to find a reason.
  if (!content) return work_failure(cannot_read(path, ENOENT));
  return std::move(*content);
}

std::string parent_directory(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

Result<bool> file_exists(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  // The error stays with the failure, for a caller that goes on with it.
  const int error = errno;
  Failure failure = work_failure(cannot_read(path, error));
  failure.os_error = error;
  return failure;
}

// One directory, with the permission bits the umask leaves (POSIX).
static int make_directory(const std::string& dir) {
#ifdef _WIN32
  return mkdir(dir.c_str());
#else
  return mkdir(dir.c_str(), 0777);
#endif
}

bool make_directories(const std::string& dir) {
  // Starting at 1 keeps the root slash of an absolute path from giving an empty prefix. "a/b/c"
  // makes "a", "a/b" and "a/b/c" in turn. EEXIST is also what a plain file gives, hence the stat
  // after the loop.
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string prefix = dir.substr(0, slash);
    if (make_directory(prefix) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  if (stat(dir.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) return true;
  errno = ENOTDIR;  // a file stands where a directory would
  return false;
}

std::string join_path(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string lower_case(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values other than EOF, which a plain char above 127 can be,
  // hence the unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The order of the members matters: held_ is built on files_, and status_ is drawn from held_.
HeldFiles::HeldFiles(const std::string& dir, Hold how)
    : files_(dir.empty() ? "." : dir, console_lock_waiting("missionkit")),
      held_(files_, how),
      status_(held_.status().ok() ? Status() : not_held(dir.empty() ? "." : dir, held_.status())) {}

// Must follow the failed call directly. An errno of 0 adds nothing, which is why callers clear it
// first.
std::string with_reason(const std::string& problem) {
  return problem + reason(errno);
}

std::string cannot_read(const std::string& path, const Failure& failure) {
  if (failure.os_error != 0) return path + ": cannot be read" + reason(failure);
  return cannot_read(path);
}

std::string cannot_read(const std::string& path, int error) {
  if (error != 0) return path + ": cannot be read" + reason(error);
  // Opened again to learn why: the reader told only whether.
  errno = 0;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    close(fd);
    // A directory can be opened for reading, so a successful open does not rule one out. For
    // anything else errno goes back to 0 and the message ends without a reason.
    errno = is_directory(path) ? EISDIR : 0;
  }
  return with_reason(path + ": cannot be read");
}

Status require_directory(const std::string& dir) {
  struct stat info {};
  // From here errno alone carries the verdict: stat sets it on failure, and a path that is no
  // directory sets it by hand.
  errno = 0;
  // An empty name is the current directory, as in join_path.
  if (stat(dir.empty() ? "." : dir.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) errno = ENOTDIR;
  if (errno != 0) return work_failure(with_reason(dir + ": cannot open the directory"));
  return {};
}

Status require_campaign(const std::string& dir, const std::string& world_name,
                        const std::string& campaign_name) {
  const std::string path = join_path(dir, campaign_file_name(world_name, campaign_name));
  struct stat info {};
  errno = 0;
  if (stat(path.c_str(), &info) == 0) return {};
  return work_failure(with_reason(path + ": campaign " + campaign_name + " does not exist"));
}

// The parent must be writable even when the file already exists. A missing file is no refusal, so
// its own permission is asked for only once it is known to be there.
int write_refusal(const std::string& path) {
  if (is_directory(path)) return EISDIR;
  if (access(parent_directory(path).c_str(), W_OK) != 0) return errno;
  const Result<bool> there = file_exists(path);
  if (!there.ok()) return there.failure().os_error;
  if (there.value() && access(path.c_str(), W_OK) != 0) return errno;
  return 0;
}

Status prepare_output(const std::string& path, const std::string& what) {
  errno = 0;
  if (!make_parent_directories(path)) {
    if (errno == 0) errno = ENOTDIR;
    return work_failure(with_reason(path + ": cannot create the directory for " + what));
  }
  // Put into errno so that with_reason below can word it; 0 means the file can be written.
  errno = write_refusal(path);
  if (errno == 0) return {};
  return work_failure(with_reason(path + ": cannot write " + what));
}

Status write_output(const std::string& path, std::string_view content, const std::string& problem) {
  PathFiles files;
  const Status replaced = files.replace(path, content);
  if (replaced.ok()) return {};
  // The reason is the store's, not whatever call failed last.
  return work_failure(path + ": " + problem + reason(replaced.failure()));
}

}  // namespace kit

}  // namespace mg
