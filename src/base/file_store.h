// Every file operation a run makes goes through a FileStore handed to it:
// the program uses a directory, tests, fuzz targets and tools may use memory.
// A run never touches a file by any other way. Every operation says how it
// ended: a failure tells a missing file from one that may not be opened and
// from an error of the operating system (base/status.h), so that no failure
// is ever taken for an empty or a short file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/api.h"
#include "base/status.h"

namespace mg {

constexpr size_t kWholeFile = std::numeric_limits<size_t>::max();

// Whether a name (or a part of one) may stand for a file on Windows: none
// of the characters its file systems refuse, no control character, no dot
// or space at the end (the system would drop it and reach another file),
// and not a device's name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9), with
// or without an extension, which opens the device instead of a file.
MG_API bool is_windows_file_name_part(std::string_view name);

// Whether a name (or a part of one) stands for files of a store's own
// directory: no path, no NUL that would end the name early, not the
// directory itself or its parent; on Windows also a name that system takes
// for a file (is_windows_file_name_part).
inline bool is_file_name_part(std::string_view name) {
  const bool plain = name.find('/') == std::string_view::npos &&
                     name.find('\0') == std::string_view::npos && name != "." && name != "..";
#ifdef _WIN32
  return plain && is_windows_file_name_part(name);
#else
  return plain;
#endif
}

// The first bytes of a file, as many as the reader asked for at most, and
// the file's whole length.
struct FileContent {
  std::string bytes;
  uint64_t size = 0;
};

// A file open for reading and rewriting in place; it stays open, so the run
// that read it is the one that rewrites it.
class MG_API UpdatableFile {
 public:
  virtual ~UpdatableFile() = default;
  // From the start of the file, at most limit bytes.
  virtual Result<FileContent> read(size_t limit) = 0;
  // The bytes are on the disk (synced) once it returns success.
  virtual Status write_at(uint64_t offset, std::string_view bytes) = 0;
};

// A file written from empty by appending. The first failed write is kept,
// later appends are dropped, and finish reports it: what was appended is in
// the file, durably, once finish has returned success. A file let go without
// finish keeps what had been written out so far.
class MG_API OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void append(std::string_view bytes) = 0;
  virtual Status finish() = 0;
};

// A change of several files at once: each name of puts gets its content,
// and each name of removals goes.
struct FileChange {
  std::vector<std::pair<std::string, std::string>> puts;
  std::vector<std::string> removals;
};

// The two ways of holding a store: one writer alone, or any number of
// readers together.
enum class Hold { kExclusive, kShared };

class MG_API FileStore {
 public:
  virtual ~FileStore() = default;

  virtual Result<FileContent> read(const std::string& name, size_t limit) = 0;
  // Up to size bytes from the start of the file, straight into the buffer;
  // the count read, fewer only when the file is shorter. Fails as read
  // fails. A store that has no faster way reads through read.
  virtual Result<size_t> read_into(const std::string& name, char* into, size_t size);
  virtual Result<std::unique_ptr<UpdatableFile>> open_for_update(const std::string& name) = 0;
  // Creates or empties the file.
  virtual Result<std::unique_ptr<OutputFile>> create(const std::string& name) = 0;
  // Puts the content in place of the file, never leaving part of it: name
  // then holds either what it held before or all of content, durably. Refused,
  // like opening name for writing, when name is a directory or an existing
  // file that may not be written.
  virtual Status replace(const std::string& name, std::string_view content) = 0;
  // replace with the content of the file from, read and written in bounded
  // chunks, so that a file of any length costs little memory. A failure
  // names the file at fault: from when it could not be read, to otherwise.
  virtual Status copy(const std::string& from, const std::string& to) = 0;
  // Removes the file (or an empty directory), durably; a file that is not
  // there fails with Code::kNotFound.
  virtual Status remove(const std::string& name) = 0;

  // Carries out the change all or nothing, under an exclusive hold: after a
  // failure every file stands as before, or the change is recorded and the
  // next hold of the store completes it, so that no one holding the store
  // ever sees part of it. A removal of a file that is not there is no
  // failure. The failure names the file at fault. A store on a disk records
  // the change first (base/journaled_store.h); one that no kill can
  // interrupt (memory) may put back what it changed (change_putting_back).
  virtual Status change(const FileChange& change) = 0;

  // Runs on one store take turns: a writer holds the store for its whole
  // length, alone; readers hold it together. A failure means the store could
  // not be held (its directory cannot be read, or the wait was given up).
  virtual Status hold(Hold how) {
    static_cast<void>(how);
    return {};
  }
  virtual void let_go() {}
};

// Carries out the change through the store's replace and remove, the puts
// first, and puts back what it had changed when a later step fails: all or
// nothing for a store that no kill interrupts.
MG_API Status change_putting_back(FileStore& files, const FileChange& change);

}  // namespace mg
