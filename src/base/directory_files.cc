#include "base/directory_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>

#include "base/disk_file_parts.h"
#include "base/lock_waiting.h"

namespace mg {

namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file
constexpr size_t kCopyChunk = 16384;
constexpr int kTemporaryNameTries = 100;

// What an error of the operating system means for the file it concerns.
Code code_of(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return Code::kNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
    case ENXIO:
    case EROFS:
    case ETXTBSY:
      return Code::kRefused;
    default:
      return Code::kIoError;
  }
}

Failure file_error(const std::string& name, int error = errno) {
  return Failure::of_file(code_of(error), name, error);
}

Failure io_error(const std::string& name, int error = errno) {
  return Failure::of_file(Code::kIoError, name, error);
}

// A regular file just opened, and its length then.
struct RegularFile {
  int fd;
  uint64_t size;
};

// Opened without waiting (a pipe with no writer, a device), then refused
// unless it is a regular file.
Result<RegularFile> open_regular(int directory, const std::string& name, int flags,
                                 mode_t mode = 0) {
  const int fd = openat(directory, name.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return file_error(name);
  struct stat info {};
  // A file whose kind cannot be learned is no file of another kind: the
  // error is the disk's.
  if (fstat(fd, &info) != 0) {
    const Failure failure = io_error(name);
    ::close(fd);
    return failure;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Failure::of_file(Code::kRefused, name);
  }
  // Regular files never block; later reads and writes need not know. F_SETFL
  // takes only the status flags, and of those the open's flags hold none but
  // O_NONBLOCK, which they now leave out.
  fcntl(fd, F_SETFL, flags);
  return RegularFile{fd, static_cast<uint64_t>(info.st_size)};
}

// Retries interrupted and short writes; a failure names the file.
Status write_all(int fd, const std::string& name, std::string_view bytes, off_t offset = -1) {
  while (!bytes.empty()) {
    const ssize_t wrote = offset < 0 ? ::write(fd, bytes.data(), bytes.size())
                                     : ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return io_error(name);
    if (wrote == 0) return io_error(name, ENOSPC);
    bytes.remove_prefix(static_cast<size_t>(wrote));
    if (offset >= 0) offset += wrote;
  }
  return {};
}

// Up to want bytes at offset, fewer only at the end of the file.
Result<size_t> read_some(int fd, const std::string& name, char* into, size_t want, off_t offset) {
  for (;;) {
    const ssize_t got = ::pread(fd, into, want, offset);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) return io_error(name);
  }
}

// Up to limit bytes from the start of a file of the given length.
Result<FileContent> read_from_start(int fd, const std::string& name, size_t limit, uint64_t size) {
  return read_in_chunks(
      [fd, &name](char* into, size_t want, uint64_t offset) {
        return read_some(fd, name, into, want, static_cast<off_t>(offset));
      },
      limit, size);
}

Status sync(int fd, const std::string& name) {
  if (fsync(fd) != 0) return io_error(name);
  return {};
}

// What stands at name now, through a link, for a replace to take the
// permission bits of; nothing when no file is there. Refused as opening
// name for writing would be, when it is a directory or a file that may not
// be written: a rename alone would refuse neither.
Result<std::optional<struct stat>> writable_target(int directory, const std::string& name) {
  struct stat info {};
  if (fstatat(directory, name.c_str(), &info, 0) != 0) {
    if (code_of(errno) == Code::kNotFound) return std::optional<struct stat>();
    return file_error(name);
  }
  if (S_ISDIR(info.st_mode)) return Failure::of_file(Code::kRefused, name, EISDIR);
  if (faccessat(directory, name.c_str(), W_OK, 0) != 0) return file_error(name);
  return std::optional<struct stat>(info);
}

// Gives a new file the permission bits of the old one, and its owner and
// group where this process may. Each is changed only where the new file's
// differs: a file replaced by its own owner usually needs neither.
void take_owner_and_mode(int fd, const struct stat& old) {
  struct stat made {};
  const bool known = fstat(fd, &made) == 0;
  if (!known || made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
    [[maybe_unused]] const int owned = fchown(fd, old.st_uid, old.st_gid);
  }
  if (!known || (made.st_mode & 07777) != (old.st_mode & 07777)) fchmod(fd, old.st_mode & 07777);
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
  Status close(const std::string& name) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return io_error(name);
    return {};
  }

 private:
  int fd_;
};

class DirectoryUpdatableFile : public UpdatableFile {
 public:
  DirectoryUpdatableFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  // The file may have been rewritten since it was opened: its length is
  // taken anew.
  Result<FileContent> read(size_t limit) override {
    struct stat info {};
    if (fstat(fd_.get(), &info) != 0) return io_error(name_);
    return read_from_start(fd_.get(), name_, limit, static_cast<uint64_t>(info.st_size));
  }
  Status write_at(uint64_t offset, std::string_view bytes) override {
    MG_RETURN_IF_FAILED(write_all(fd_.get(), name_, bytes, static_cast<off_t>(offset)));
    return sync(fd_.get(), name_);
  }

 private:
  FileDescriptor fd_;
  std::string name_;
};

// The open file of an output file. keep_name makes the file's directory
// entry durable: the file may have been made by this run.
class DirectoryOutputSink {
 public:
  DirectoryOutputSink(int fd, std::string name, std::function<Status()> keep_name)
      : fd_(fd), name_(std::move(name)), keep_name_(std::move(keep_name)) {}
  Status write(std::string_view bytes) { return write_all(fd_.get(), name_, bytes); }
  Status make_durable() {
    MG_RETURN_IF_FAILED(sync(fd_.get(), name_));
    return keep_name_();
  }

 private:
  FileDescriptor fd_;
  std::string name_;
  std::function<Status()> keep_name_;
};

}  // namespace

DirectoryFiles::DirectoryFiles(const std::string& path, LockWaiting waiting)
    : path_(path),
      directory_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      open_error_(directory_ < 0 ? errno : 0),
      waiting_(std::move(waiting)) {}

DirectoryFiles::~DirectoryFiles() {
  if (directory_ >= 0) ::close(directory_);
}

Status DirectoryFiles::opened() const {
  if (directory_ < 0) return file_error(path_, open_error_);
  return {};
}

Status DirectoryFiles::sync_directory() {
  MG_RETURN_IF_FAILED(sync(directory_, path_));
  ++directory_syncs_;
  return {};
}

Status DirectoryFiles::sync_directory_unless_synced_since(uint64_t syncs) {
  if (directory_syncs_ > syncs) return {};
  return sync_directory();
}

// A directory opens for reading on POSIX and then yields nothing; like a pipe
// or a device it is refused by open_regular, as a file that cannot be opened.
Result<FileContent> DirectoryFiles::read(const std::string& name, size_t limit) {
  MG_ASSIGN_OR_RETURN(const RegularFile opened, open_regular(directory_, name, O_RDONLY));
  FileDescriptor fd(opened.fd);
  return read_from_start(fd.get(), name, limit, opened.size);
}

// Without a buffer of its own to fill first (page faults in a fresh run)
// and copy from.
Result<size_t> DirectoryFiles::read_into(const std::string& name, char* into, size_t size) {
  MG_ASSIGN_OR_RETURN(const RegularFile opened, open_regular(directory_, name, O_RDONLY));
  FileDescriptor fd(opened.fd);
  size_t filled = 0;
  while (filled < size) {
    MG_ASSIGN_OR_RETURN(const size_t got, read_some(fd.get(), name, into + filled, size - filled,
                                                    static_cast<off_t>(filled)));
    if (got == 0) break;
    filled += got;
  }
  return filled;
}

Result<std::unique_ptr<UpdatableFile>> DirectoryFiles::open_for_update(const std::string& name) {
  MG_ASSIGN_OR_RETURN(const RegularFile opened,
                      open_regular(directory_, name, O_RDWR | O_NOFOLLOW));
  return std::unique_ptr<UpdatableFile>(std::make_unique<DirectoryUpdatableFile>(opened.fd, name));
}

Result<std::unique_ptr<OutputFile>> DirectoryFiles::create(const std::string& name) {
  // A pipe, a device or a link in place of the file is refused before it is
  // emptied; only then is the regular file emptied, unless it is empty.
  MG_ASSIGN_OR_RETURN(
      const RegularFile opened,
      open_regular(directory_, name, O_WRONLY | O_CREAT | O_NOFOLLOW, kNewFileMode));
  if (opened.size > 0 && ftruncate(opened.fd, 0) != 0) {
    const Failure failure = io_error(name);
    ::close(opened.fd);
    return failure;
  }
  // Any sync of the directory from now on keeps the name the file may just
  // have been given, such as the one after a later replace; only without
  // one does finishing the file sync the directory itself.
  const uint64_t syncs_before = directory_syncs_;
  return std::unique_ptr<OutputFile>(std::make_unique<BufferedOutputFile<DirectoryOutputSink>>(
      opened.fd, name,
      [this, syncs_before] { return sync_directory_unless_synced_since(syncs_before); }));
}

// From the system's entropy in one call; std::random_device, which probes
// the processor first, only where that call fails.
std::string DirectoryFiles::temporary_tag() const {
  std::array<unsigned char, 6> bytes{};
  if (getentropy(bytes.data(), bytes.size()) != 0) return random_temporary_tag();
  return temporary_tag_of(bytes);
}

Result<int> DirectoryFiles::create_temporary(const std::string& name,
                                             std::string& temporary) const {
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    temporary = name + "." + temporary_tag() + ".tmp";
    const int fd = openat(directory_, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return file_error(name);
  }
  return file_error(name, EEXIST);
}

Result<std::string> DirectoryFiles::write_beside_with(
    const std::string& name, const std::function<Status(int fd, const std::string&)>& fill) {
  MG_ASSIGN_OR_RETURN(const std::optional<struct stat> old, writable_target(directory_, name));
  std::string temporary;
  MG_ASSIGN_OR_RETURN(const int opened, create_temporary(name, temporary));
  FileDescriptor fd(opened);
  if (old && S_ISREG(old->st_mode)) take_owner_and_mode(fd.get(), *old);
  Status status = fill(fd.get(), name);
  if (status.ok()) status = sync(fd.get(), name);
  if (Status closed = fd.close(name); status.ok()) status = closed;
  if (!status.ok()) {
    unlinkat(directory_, temporary.c_str(), 0);
    return status.failure();
  }
  return temporary;
}

Result<std::string> DirectoryFiles::write_beside(const std::string& name,
                                                 std::string_view content) {
  return write_beside_with(name, [content](int fd, const std::string& target) {
    return write_all(fd, target, content);
  });
}

// A failed rename names the file it was to put in place.
Status DirectoryFiles::rename(const std::string& from, const std::string& to) {
  if (renameat(directory_, from.c_str(), directory_, to.c_str()) != 0) {
    return errno == ENOENT ? file_error(from) : io_error(to);
  }
  return sync_directory();
}

Status DirectoryFiles::rename_into_place(const std::string& temporary, const std::string& name) {
  if (renameat(directory_, temporary.c_str(), directory_, name.c_str()) != 0) {
    const Failure failure = io_error(name);
    unlinkat(directory_, temporary.c_str(), 0);
    return failure;
  }
  return sync_directory();
}

// Written under a temporary name beside it, synced and renamed over name.
Status DirectoryFiles::replace(const std::string& name, std::string_view content) {
  MG_ASSIGN_OR_RETURN(const std::string temporary, write_beside(name, content));
  return rename_into_place(temporary, name);
}

Status DirectoryFiles::copy(const std::string& from, const std::string& to) {
  MG_ASSIGN_OR_RETURN(const RegularFile opened, open_regular(directory_, from, O_RDONLY));
  FileDescriptor source(opened.fd);
  MG_ASSIGN_OR_RETURN(
      const std::string temporary,
      write_beside_with(to, [&source, &from](int fd, const std::string& target) -> Status {
        std::string chunk(kCopyChunk, '\0');
        for (off_t offset = 0;;) {
          MG_ASSIGN_OR_RETURN(const size_t got,
                              read_some(source.get(), from, chunk.data(), chunk.size(), offset));
          if (got == 0) return {};
          MG_RETURN_IF_FAILED(write_all(fd, target, std::string_view(chunk.data(), got)));
          offset += static_cast<off_t>(got);
        }
      }));
  return rename_into_place(temporary, to);
}

#ifdef __linux__
// Through the held descriptor, into a buffer on the stack: in a fresh run,
// opening the directory again and the C library's 32 KiB listing buffer
// (page faults) cost more than the listing. Only the store's holder lists,
// so nothing else moves the descriptor's position meanwhile.
Result<std::vector<std::string>> DirectoryFiles::list() {
  if (lseek(directory_, 0, SEEK_SET) != 0) return io_error(path_);
  std::vector<std::string> names;
  alignas(dirent64) std::array<char, 4096> entries;
  for (;;) {
    const ssize_t got = getdents64(directory_, entries.data(), entries.size());
    if (got < 0) return io_error(path_);
    if (got == 0) return names;
    for (size_t at = 0; at < static_cast<size_t>(got);) {
      const char* const entry = entries.data() + at;
      const std::string_view name(entry + offsetof(dirent64, d_name));
      if (name != "." && name != "..") names.emplace_back(name);
      uint16_t length = 0;
      std::memcpy(&length, entry + offsetof(dirent64, d_reclen), sizeof length);
      at += length;
    }
  }
}
#else
Result<std::vector<std::string>> DirectoryFiles::list() {
  const int fd = openat(directory_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
  if (listing == nullptr) {
    const Failure failure = io_error(path_);
    if (fd >= 0) ::close(fd);
    return failure;
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int error = errno;
  closedir(listing);
  if (error != 0) return io_error(path_, error);
  return names;
}
#endif

Status DirectoryFiles::remove(const std::string& name) {
  if (unlinkat(directory_, name.c_str(), 0) != 0 &&
      (errno != EISDIR || unlinkat(directory_, name.c_str(), AT_REMOVEDIR) != 0)) {
    return file_error(name);
  }
  return sync_directory();
}

// flock itself cannot wait for a bounded time, so the lock is tried without
// waiting, again and again.
Status DirectoryFiles::lock(Hold how) {
  MG_RETURN_IF_FAILED(opened());
  const int operation = how == Hold::kExclusive ? LOCK_EX : LOCK_SH;
  return wait_for_lock(waiting_, path_, [this, operation]() -> Result<bool> {
    while (flock(directory_, operation | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return false;
      if (errno != EINTR) return io_error(path_);
    }
    return true;
  });
}

void DirectoryFiles::unlock() {
  flock(directory_, LOCK_UN);
}

}  // namespace mg
