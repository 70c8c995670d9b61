#include "base/directory_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace mg {

namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file
constexpr size_t kReadChunk = 65536;
constexpr size_t kOutputBuffer = 65536;
constexpr int kTemporaryNameTries = 100;

// Opened without waiting (a pipe with no writer, a device), then refused
// unless it is a regular file.
int open_regular(int directory, const std::string& name, int flags, mode_t mode = 0) {
  const int fd = openat(directory, name.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  // Regular files never block; later reads and writes need not know.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// A name no run has used: six random letters and digits.
std::string random_tag() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::string tag(6, ' ');
  for (char& c : tag) c = kAlphabet[device() % (sizeof kAlphabet - 1)];
  return tag;
}

// Retries interrupted and short writes; false when the bytes are not all written.
bool write_all(int fd, std::string_view bytes, off_t offset = -1) {
  while (!bytes.empty()) {
    const ssize_t wrote = offset < 0 ? ::write(fd, bytes.data(), bytes.size())
                                     : ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(wrote));
    if (offset >= 0) offset += wrote;
  }
  return true;
}

// Up to limit bytes from the start of the file.
FileContent read_from_start(int fd, size_t limit) {
  FileContent content;
  struct stat info {};
  if (fstat(fd, &info) == 0) content.size = static_cast<uint64_t>(info.st_size);
  off_t offset = 0;
  // The file's length and one byte more, so that the first read usually
  // meets the end; only a file that grows meanwhile takes more chunks.
  size_t chunk = content.size > 0 ? std::min<uint64_t>(content.size + 1, kReadChunk) : kReadChunk;
  while (content.bytes.size() < limit) {
    const size_t want = std::min(chunk, limit - content.bytes.size());
    chunk = kReadChunk;
    const size_t had = content.bytes.size();
    content.bytes.resize(had + want);
    const ssize_t got = ::pread(fd, content.bytes.data() + had, want, offset);
    if (got < 0 && errno == EINTR) {
      content.bytes.resize(had);
      continue;
    }
    content.bytes.resize(had + static_cast<size_t>(got > 0 ? got : 0));
    if (got <= 0) break;
    offset += got;
  }
  return content;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failed close can be told.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

class DirectoryUpdatableFile : public UpdatableFile {
 public:
  explicit DirectoryUpdatableFile(int fd) : fd_(fd) {}
  FileContent read(size_t limit) override { return read_from_start(fd_.get(), limit); }
  bool write_at(uint64_t offset, std::string_view bytes) override {
    return write_all(fd_.get(), bytes, static_cast<off_t>(offset));
  }

 private:
  FileDescriptor fd_;
};

// Buffered, so that a run log of many short pieces costs few writes; what
// is left goes out when the file goes.
class DirectoryOutputFile : public OutputFile {
 public:
  explicit DirectoryOutputFile(int fd) : fd_(fd) {}
  ~DirectoryOutputFile() override { flush(); }
  void append(std::string_view bytes) override {
    buffer_.append(bytes);
    if (buffer_.size() >= kOutputBuffer) flush();
  }

 private:
  void flush() {
    // A failed write of the run log does not change what the run does.
    [[maybe_unused]] const bool written = write_all(fd_.get(), buffer_);
    buffer_.clear();
  }

  FileDescriptor fd_;
  std::string buffer_;
};

}  // namespace

DirectoryFiles::DirectoryFiles(const std::string& path)
    : directory_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

DirectoryFiles::~DirectoryFiles() {
  if (directory_ >= 0) ::close(directory_);
}

bool DirectoryFiles::is_directory(const std::string& name) const {
  struct stat info {};
  return fstatat(directory_, name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode);
}

bool DirectoryFiles::may_not_write(const std::string& name) const {
  return faccessat(directory_, name.c_str(), F_OK, 0) == 0 &&
         faccessat(directory_, name.c_str(), W_OK, 0) != 0;
}

// A directory opens for reading on POSIX and then yields nothing; like a pipe
// or a device it is refused by open_regular, as a file that cannot be opened.
std::optional<FileContent> DirectoryFiles::read(const std::string& name, size_t limit) {
  FileDescriptor fd(open_regular(directory_, name, O_RDONLY));
  if (fd.get() < 0) return std::nullopt;
  return read_from_start(fd.get(), limit);
}

std::unique_ptr<UpdatableFile> DirectoryFiles::open_for_update(const std::string& name) {
  const int fd = open_regular(directory_, name, O_RDWR);
  if (fd < 0) return nullptr;
  return std::make_unique<DirectoryUpdatableFile>(fd);
}

std::unique_ptr<OutputFile> DirectoryFiles::create(const std::string& name) {
  // A pipe or a device in place of the file is refused before it is
  // emptied; only then is the regular file emptied.
  const int fd = open_regular(directory_, name, O_WRONLY | O_CREAT, kNewFileMode);
  if (fd < 0 || ftruncate(fd, 0) != 0) {
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  return std::make_unique<DirectoryOutputFile>(fd);
}

int DirectoryFiles::create_temporary(const std::string& name, std::string& temporary) const {
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    temporary = name + "." + random_tag() + ".tmp";
    const int fd = openat(directory_, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Written under a temporary name beside it, synced and renamed over name.
bool DirectoryFiles::replace(const std::string& name, std::string_view content) {
  // What opening name for writing would refuse; a rename alone would not.
  if (is_directory(name) || may_not_write(name)) return false;
  std::string temporary;
  FileDescriptor fd(create_temporary(name, temporary));
  if (fd.get() < 0) return false;
  struct stat old {};
  if (fstatat(directory_, name.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode)) {
    // Owner and group only where this process may give them.
    [[maybe_unused]] const int owned = fchown(fd.get(), old.st_uid, old.st_gid);
    fchmod(fd.get(), old.st_mode & 07777);
  }
  bool ok = write_all(fd.get(), content);
  ok = fsync(fd.get()) == 0 && ok;
  ok = fd.close() && ok;
  ok = ok && renameat(directory_, temporary.c_str(), directory_, name.c_str()) == 0;
  if (!ok) unlinkat(directory_, temporary.c_str(), 0);
  return ok;
}

bool DirectoryFiles::remove(const std::string& name) {
  if (unlinkat(directory_, name.c_str(), 0) == 0) return true;
  return errno == EISDIR && unlinkat(directory_, name.c_str(), AT_REMOVEDIR) == 0;
}

// Waits as long as another run holds the directory: runs are short, and a
// run that dies lets go at once.
void DirectoryFiles::hold() {
  while (flock(directory_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

void DirectoryFiles::let_go() {
  flock(directory_, LOCK_UN);
}

}  // namespace mg
