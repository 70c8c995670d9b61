// The files of one directory on Windows, keeping the promises of
// directory_files.h by the system's own means.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/directory_files.h"
#include "base/disk_file_parts.h"
#include "base/lock_waiting.h"

namespace mg {

namespace {

// Tries after which a write gives up. A further try follows just when the tag drawn names
// something already there.
constexpr int kTemporaryNameTries = 100;
// Opening with this shuts nobody else out, neither a reader, a writer nor a deleter. On the lock
// file it lets several processes hold it open, so that exclusion rests on LockFileEx alone.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What a Windows error means for the file it concerns.
Code code_of(DWORD error) {
  // kNotFound steers callers and is not just a label: write_beside_with takes it as no file
  // standing there yet, and rename as a missing source. A sharing violation counts as a refusal,
  // like a missing permission.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return Code::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_INVALID_NAME:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANT_ACCESS_FILE:
      return Code::kRefused;
    default:
      return Code::kIoError;
  }
}

// The system's own text for the error, without its line end.
std::string message_of(DWORD error) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
  // pointer, hence the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 alone, as no
  // arguments are given for them.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // On failure the length is 0 and text is still null, which LocalFree accepts; error 1234 without
  // a text becomes "error 1234".
  std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
  LocalFree(text);
  // "Access is denied.\r\n" loses its line end and then its full stop, so the text can stand
  // inside a longer message.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

Failure failure_of(Code code, const std::string& name, DWORD error) {
  Failure failure = Failure::of_file(code, name, static_cast<int>(error));
  failure.os_text = message_of(error);
  return failure;
}

// The default argument is evaluated at each call, so the call must come right after the one that
// failed. Where another system call lies between, the code is saved first and passed in, as in
// remove.
Failure file_error(const std::string& name, DWORD error = GetLastError()) {
  return failure_of(code_of(error), name, error);
}

// For steps where even an access denial is to count as an I/O error, not as a refusal of the file:
// code_of is bypassed, but the system's number and text are kept.
Failure io_error(const std::string& name, DWORD error = GetLastError()) {
  return failure_of(Code::kIoError, name, error);
}

bool is_drive(std::string_view part) {
  // Exactly a letter and a colon: "C:" is a drive, while "C:x" is not and must pass as an ordinary
  // name part. The cast is needed because isalpha is undefined for negative char values.
  return part.size() == 2 && part[1] == ':' &&
         std::isalpha(static_cast<unsigned char>(part[0])) != 0;
}

// A name the store takes, as the POSIX store takes it (there a name is
// opened relative to the directory): a file of the directory, or a path to
// a file elsewhere, relative or absolute (from a root, or from a drive such
// as "C:"), with / or \ between its parts. Every part but the drive is "",
// "." or ".." before the last, or else a name Windows takes for a file, so
// that no part of a path opens a device. Nothing when it is refused, else
// whether the path is absolute.
std::optional<bool> store_path(std::string_view name) {
  // Separators split and are dropped, and empty parts are kept: "C:\dir/f" gives "C:", "dir", "f",
  // and "/f" gives "", "f". Even an empty name gives one part, so front and back are valid.
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = name.find_first_of("/\\", start);
    parts.push_back(name.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // A leading separator shows as an empty first part. The size test keeps the empty name, whose
  // single part is empty too, from counting as absolute.
  bool absolute = parts.size() > 1 && parts.front().empty();
  // The drive is taken out because its colon is to be judged here and not by is_file_name_part. A
  // lone "C:" is not taken out: it is the last part and is checked as a file name.
  if (parts.size() > 1 && is_drive(parts.front())) {
    absolute = true;
    parts.erase(parts.begin());
  }
  if (!is_file_name_part(parts.back())) return std::nullopt;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (!part.empty() && part != "." && part != ".." && !is_file_name_part(part)) {
      return std::nullopt;
    }
  }
  return absolute;
}

std::wstring widened(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The first call measures and the second converts. Invalid UTF-8 makes the first fail instead of
  // being replaced, and the empty result for a name that is not empty is how system_name notices
  // it.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), length);
  return wide;
}

std::string narrowed(const std::wstring& wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  // A failed conversion reports 0, so the result is then an empty string.
  std::string utf8(static_cast<size_t>(std::max(length, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                      nullptr, nullptr);
  return utf8;
}

// Owns one handle and closes it once, on whichever path the scope is left. INVALID_HANDLE_VALUE
// marks it as holding nothing; a null handle is not treated so.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  // Hands the ownership on: the destructor then closes nothing, and the receiver must.
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  // Closes now, so that a failed close can be told.
  Status close(const std::string& name) {
    // The member is cleared before closing, so the destructor does not close the same handle again
    // even when this close fails.
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) return io_error(name);
    return {};
  }

 private:
  HANDLE handle_;
};

// A regular file just opened, and its length then.
struct RegularFile {
  // Not closed by this struct: whoever receives it must hand it to an owner at once, as read does
  // with Handle.
  HANDLE handle;
  uint64_t size;
};

// Opened without following a reparse point, then refused unless it is a
// plain file: a directory, a device, a pipe or a link (a symbolic link or a
// junction) in place of a file is a file that cannot be opened.
Result<RegularFile> open_regular(const std::wstring& path, const std::string& name, DWORD access,
                                 DWORD disposition) {
  // OPEN_REPARSE_POINT opens a link itself, so the attributes read below are the link's and not
  // its target's. BACKUP_SEMANTICS lets a directory be opened at all, so that it is refused by the
  // attribute test.
  const HANDLE handle = CreateFileW(
      path.c_str(), access, kShareAll, nullptr, disposition,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return file_error(name);
  // From here each early return closes the handle; release at the end passes it to the caller.
  Handle opened(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  // These refusals carry no system error, since no system call has failed: the file was opened and
  // is of the wrong kind.
  if (GetFileType(handle) != FILE_TYPE_DISK) return Failure::of_file(Code::kRefused, name);
  if (!GetFileInformationByHandle(handle, &info)) return io_error(name);
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return Failure::of_file(Code::kRefused, name);
  }
  // The halves are joined in 64 bits: high 1 and low 5 give 4294967301.
  const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return RegularFile{opened.release(), size};
}

// Writes all the bytes or fails. A negative offset writes at the handle's own position, which
// moves on by itself; otherwise each round names its place in an OVERLAPPED. The handles are
// opened without FILE_FLAG_OVERLAPPED, so WriteFile still waits for the result.
Status write_all(HANDLE handle, const std::string& name, std::string_view bytes,
                 int64_t offset = -1) {
  while (!bytes.empty()) {
    OVERLAPPED at{};
    if (offset >= 0) {
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    }
    // WriteFile takes a 32-bit count, so a round writes at most 1 GiB: 2.5 GiB takes at least
    // three rounds.
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(handle, bytes.data(), want, &wrote, offset >= 0 ? &at : nullptr)) {
      return io_error(name);
    }
    // A write that succeeds with no bytes would repeat this loop for ever, so it is reported as a
    // full disk.
    if (wrote == 0) return io_error(name, ERROR_DISK_FULL);
    bytes.remove_prefix(wrote);
    if (offset >= 0) offset += wrote;
  }
  return {};
}

Result<size_t> read_some(HANDLE handle, const std::string& name, char* into, size_t want,
                         uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  if (!ReadFile(handle, into, static_cast<DWORD>(std::min<size_t>(want, 1u << 30)), &got, &at)) {
    // Reading at or past the end with an explicit offset fails with this error. It becomes 0
    // bytes, the sign of the end on which the loop in copy stops.
    if (GetLastError() == ERROR_HANDLE_EOF) return size_t{0};
    return io_error(name);
  }
  return static_cast<size_t>(got);
}

Result<FileContent> read_from_start(HANDLE handle, const std::string& name, size_t limit,
                                    uint64_t size) {
  // Each chunk names its offset, so reading begins at the first byte wherever the handle's
  // position was left by earlier reads or writes.
  return read_in_chunks(
      [handle, &name](char* into, size_t want, uint64_t offset) {
        return read_some(handle, name, into, want, offset);
      },
      limit, size);
}

Result<uint64_t> size_of(HANDLE handle, const std::string& name) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) return io_error(name);
  return static_cast<uint64_t>(size.QuadPart);
}

Status flush(HANDLE handle, const std::string& name) {
  // FlushFileBuffers needs a handle with write access, so flush is for files opened with
  // GENERIC_WRITE.
  if (!FlushFileBuffers(handle)) return io_error(name);
  return {};
}

class WindowsUpdatableFile : public UpdatableFile {
 public:
  WindowsUpdatableFile(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  Result<FileContent> read(size_t limit) override {
    // The length is asked for at each read, since write_at may have made the file longer after it
    // was opened.
    MG_ASSIGN_OR_RETURN(const uint64_t size, size_of(handle_.get(), name_));
    return read_from_start(handle_.get(), name_, limit, size);
  }
  Status write_at(uint64_t offset, std::string_view bytes) override {
    // The offset must fit in int64_t, because write_all takes a negative one to mean the current
    // position. The flush comes before success is returned, so changes made in sequence reach the
    // disk in that order.
    MG_RETURN_IF_FAILED(write_all(handle_.get(), name_, bytes, static_cast<int64_t>(offset)));
    return flush(handle_.get(), name_);
  }

 private:
  Handle handle_;
  std::string name_;
};

// The open file of an output file; Windows keeps a new file's name with
// its data.
class WindowsOutputSink {
 public:
  WindowsOutputSink(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  // Without an offset, successive writes append to one another from the position at which create
  // left the handle, the start of the file.
  Status write(std::string_view bytes) { return write_all(handle_.get(), name_, bytes); }
  Status make_durable() { return flush(handle_.get(), name_); }

 private:
  Handle handle_;
  std::string name_;
};

}  // namespace

DirectoryFiles::DirectoryFiles(const std::string& path, LockWaiting waiting)
    : path_(path),
      wide_path_(widened(path)),
      lock_file_(INVALID_HANDLE_VALUE),
      waiting_(std::move(waiting)) {
  // A constructor has no status to return, so the error is kept for opened, which lock asks first.
  // No handle of the directory is held; its path is put before relative names instead.
  const DWORD attributes = GetFileAttributesW(wide_path_.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    open_error_ = GetLastError();
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    open_error_ = ERROR_DIRECTORY;
  }
}

DirectoryFiles::~DirectoryFiles() {
  // Closing the handle also gives up a lock still held through it.
  if (lock_file_ != INVALID_HANDLE_VALUE) CloseHandle(lock_file_);
}

Status DirectoryFiles::opened() const {
  if (open_error_ != 0) return file_error(path_, open_error_);
  return {};
}

Result<std::wstring> DirectoryFiles::system_name(const std::string& name) const {
  const std::wstring wide = widened(name);
  const std::optional<bool> absolute = store_path(name);
  // An empty wide name from a name that is not empty means invalid UTF-8, refused here before it
  // could stand for the directory itself.
  if (!absolute || (wide.empty() && !name.empty())) {
    return failure_of(Code::kRefused, name, ERROR_INVALID_NAME);
  }
  // In the directory "D:\runs", "a.txt" becomes "D:\runs\a.txt", while "C:\x\a.txt" is passed on
  // as it is.
  return *absolute ? wide : wide_path_ + L"\\" + wide;
}

Result<FileContent> DirectoryFiles::read(const std::string& name, size_t limit) {
  MG_ASSIGN_OR_RETURN(const std::wstring path, system_name(name));
  MG_ASSIGN_OR_RETURN(const RegularFile opened,
                      open_regular(path, name, GENERIC_READ, OPEN_EXISTING));
  Handle handle(opened.handle);
  return read_from_start(handle.get(), name, limit, opened.size);
}

Result<std::unique_ptr<UpdatableFile>> DirectoryFiles::open_for_update(const std::string& name) {
  MG_ASSIGN_OR_RETURN(const std::wstring path, system_name(name));
  MG_ASSIGN_OR_RETURN(const RegularFile opened,
                      open_regular(path, name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING));
  return std::unique_ptr<UpdatableFile>(
      std::make_unique<WindowsUpdatableFile>(opened.handle, name));
}

// A link or a directory in place of the file is refused before it is
// emptied; only then is the plain file emptied.
Result<std::unique_ptr<OutputFile>> DirectoryFiles::create(const std::string& name) {
  MG_ASSIGN_OR_RETURN(const std::wstring path, system_name(name));
  MG_ASSIGN_OR_RETURN(const RegularFile opened,
                      open_regular(path, name, GENERIC_WRITE, OPEN_ALWAYS));
  Handle handle(opened.handle);
  // The position is 0 right after opening, so setting the end there cuts the file to nothing. A
  // file just created has size 0 and skips this.
  if (opened.size > 0 && !SetEndOfFile(handle.get())) return io_error(name);
  return std::unique_ptr<OutputFile>(
      std::make_unique<BufferedOutputFile<WindowsOutputSink>>(handle.release(), name));
}

std::string DirectoryFiles::temporary_tag() const {
  return random_temporary_tag();
}

// What stands at name now must be a file that may be written, as opening it
// for writing would require: a move alone would refuse neither a read-only
// file nor a link. A directory is refused as well.
Result<std::string> DirectoryFiles::write_beside_with(
    const std::string& name, const std::function<Status(void* handle, const std::string&)>& fill) {
  MG_ASSIGN_OR_RETURN(const std::wstring path, system_name(name));
  // The attributes are those of a link itself, not of its target, so a link at name shows its
  // reparse bit. Finding nothing is fine: the name may be new.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (code_of(GetLastError()) != Code::kNotFound) return file_error(name);
  } else if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                            FILE_ATTRIBUTE_READONLY)) != 0) {
    return failure_of(Code::kRefused, name, ERROR_ACCESS_DENIED);
  }
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    // For "plan.txt" and the tag "aB3xY9" this is "plan.txt.aB3xY9.tmp". Standing beside the
    // target, it can be moved into place without crossing volumes.
    const std::string temporary = name + "." + temporary_tag() + ".tmp";
    MG_ASSIGN_OR_RETURN(const std::wstring temporary_path, system_name(temporary));
    // Share mode 0 keeps others from opening the file while it is being filled.
    const HANDLE created = CreateFileW(temporary_path.c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return file_error(name);
    }
    Handle handle(created);
    Status status = fill(handle.get(), name);
    if (status.ok()) status = flush(handle.get(), name);
    // Closed before the delete below or the caller's move, which the unshared handle would block.
    // A failed close counts as the result just when no earlier step failed, so the first failure
    // is the one told.
    if (Status closed = handle.close(name); status.ok()) status = closed;
    if (!status.ok()) {
      DeleteFileW(temporary_path.c_str());
      return status.failure();
    }
    return temporary;
  }
  return failure_of(Code::kIoError, name, ERROR_FILE_EXISTS);
}

Result<std::string> DirectoryFiles::write_beside(const std::string& name,
                                                 std::string_view content) {
  // The view's bytes are not copied; they need to last just until this call returns, as fill runs
  // within it.
  return write_beside_with(name, [content](void* handle, const std::string& target) {
    return write_all(handle, target, content);
  });
}

// A failed move names the file it was to put in place.
Status DirectoryFiles::rename(const std::string& from, const std::string& to) {
  MG_ASSIGN_OR_RETURN(const std::wstring from_path, system_name(from));
  MG_ASSIGN_OR_RETURN(const std::wstring to_path, system_name(to));
  // COPY_ALLOWED is left out, so a move to another volume fails instead of turning into a copy
  // that could be seen half done.
  if (!MoveFileExW(from_path.c_str(), to_path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    // Not found is told of the source and keeps its code; other errors, an access denial included,
    // become I/O errors of the target.
    return code_of(error) == Code::kNotFound ? file_error(from, error) : io_error(to, error);
  }
  return {};
}

Status DirectoryFiles::rename_into_place(const std::string& temporary, const std::string& name) {
  Status moved = rename(temporary, name);
  if (!moved.ok()) {
    if (const Result<std::wstring> path = system_name(temporary); path.ok()) {
      DeleteFileW(path->c_str());
    }
    // A vanished temporary must not read as name not being found, so that code becomes an I/O
    // error. The system's error number is carried over.
    return failure_of(moved.code() == Code::kNotFound ? Code::kIoError : moved.code(), name,
                      static_cast<DWORD>(moved.failure().os_error));
  }
  return {};
}

Status DirectoryFiles::replace(const std::string& name, std::string_view content) {
  // Until the move, name keeps its old content; a failure in this step leaves it untouched.
  MG_ASSIGN_OR_RETURN(const std::string temporary, write_beside(name, content));
  return rename_into_place(temporary, name);
}

Status DirectoryFiles::copy(const std::string& from, const std::string& to) {
  MG_ASSIGN_OR_RETURN(const std::wstring from_path, system_name(from));
  // The source is opened before a temporary is made, so a missing source fails under its own name
  // and leaves nothing beside the target.
  MG_ASSIGN_OR_RETURN(const RegularFile opened,
                      open_regular(from_path, from, GENERIC_READ, OPEN_EXISTING));
  Handle source(opened.handle);
  MG_ASSIGN_OR_RETURN(
      const std::string temporary,
      write_beside_with(to, [&source, &from](void* handle, const std::string& target) -> Status {
        std::string chunk(kDiskReadChunk, '\0');
        for (uint64_t offset = 0;;) {
          // A read may give less than a chunk, so the offset moves by what came. Read failures
          // name the source and write failures the target, and either makes write_beside_with
          // delete the temporary.
          MG_ASSIGN_OR_RETURN(const size_t got,
                              read_some(source.get(), from, chunk.data(), chunk.size(), offset));
          if (got == 0) return {};
          MG_RETURN_IF_FAILED(write_all(handle, target, std::string_view(chunk.data(), got)));
          offset += got;
        }
      }));
  return rename_into_place(temporary, to);
}

Result<std::vector<std::string>> DirectoryFiles::list() {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((wide_path_ + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return io_error(path_);
  std::vector<std::string> names;
  do {
    const std::string name = narrowed(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  // FindNextFileW returns false both at the end and on an error; the last error tells them apart
  // and is saved before FindClose can change it. An incomplete listing is thus a failure, not a
  // short list.
  const DWORD error = GetLastError();
  FindClose(search);
  if (error != ERROR_NO_MORE_FILES) return io_error(path_, error);
  return names;
}

Status DirectoryFiles::remove(const std::string& name) {
  MG_ASSIGN_OR_RETURN(const std::wstring path, system_name(name));
  if (!DeleteFileW(path.c_str())) {
    const DWORD error = GetLastError();
    // DeleteFileW answers access denied for a directory, so removal as a directory is tried, which
    // succeeds for an empty one. If that fails too, the first error is the one reported.
    if (error != ERROR_ACCESS_DENIED || !RemoveDirectoryW(path.c_str())) {
      return file_error(name, error);
    }
  }
  return {};
}

// A directory cannot be locked on Windows: its lock file is, opened once
// and kept open while the store lives. LockFileEx is tried without waiting,
// again and again, as flock is on POSIX.
Status DirectoryFiles::lock(Hold how) {
  MG_RETURN_IF_FAILED(opened());
  if (lock_file_ == INVALID_HANDLE_VALUE) {
    MG_ASSIGN_OR_RETURN(const std::wstring path, system_name(kLockFileName));
    // A failed open leaves the member at INVALID_HANDLE_VALUE, so the next lock tries to open it
    // again.
    lock_file_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock_file_ == INVALID_HANDLE_VALUE) return io_error(path_);
  }
  const DWORD flags =
      LOCKFILE_FAIL_IMMEDIATELY | (how == Hold::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  // True means the lock is held, false that another holder stands in the way and the wait goes on;
  // a failure is any other error. FAIL_IMMEDIATELY returns control between tries, so the notice
  // and the bound can take effect.
  return wait_for_lock(waiting_, path_, [this, flags]() -> Result<bool> {
    // Zeroed, it starts the range at byte 0. The range may reach past the file's end, so an empty
    // lock file serves.
    OVERLAPPED whole{};
    if (LockFileEx(lock_file_, flags, 0, MAXDWORD, MAXDWORD, &whole)) return true;
    if (GetLastError() == ERROR_LOCK_VIOLATION) return false;
    return io_error(path_);
  });
}

void DirectoryFiles::unlock() {
  OVERLAPPED whole{};
  // The range must be the very one that lock took, as a part of a locked range cannot be released.
  // The file stays open for the next hold.
  UnlockFileEx(lock_file_, 0, MAXDWORD, MAXDWORD, &whole);
}

}  // namespace mg
