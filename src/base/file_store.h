// Every file operation a run makes goes through a FileStore handed to it:
// the program uses a directory, tests, fuzz targets and tools may use memory.
// A run never touches a file by any other way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/api.h"

namespace mg {

constexpr size_t kWholeFile = std::numeric_limits<size_t>::max();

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
  virtual FileContent read(size_t limit) = 0;
  virtual bool write_at(uint64_t offset, std::string_view bytes) = 0;
};

// A file written from empty by appending; everything appended is in the file
// once the object goes.
class MG_API OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void append(std::string_view bytes) = 0;
};

class MG_API FileStore {
 public:
  virtual ~FileStore() = default;

  // Empty when the file cannot be opened for reading (missing, unreadable, a
  // directory).
  virtual std::optional<FileContent> read(const std::string& name, size_t limit) = 0;
  // Null when the file cannot be opened for reading and writing.
  virtual std::unique_ptr<UpdatableFile> open_for_update(const std::string& name) = 0;
  // Creates or empties the file; null when it cannot be opened for writing.
  virtual std::unique_ptr<OutputFile> create(const std::string& name) = 0;
  // Puts the content in place of the file, never leaving part of it: name
  // then holds either what it held before or all of content. Refused, like
  // opening name for writing, when name is a directory or an existing file
  // that may not be written.
  virtual bool replace(const std::string& name, std::string_view content) = 0;
  // Removes the file (or an empty directory); false when nothing was removed.
  virtual bool remove(const std::string& name) = 0;

  // Runs on one store take turns: a run holds the store for its whole
  // length, and a second run waits until the first lets go.
  virtual void hold() {}
  virtual void let_go() {}
};

}  // namespace mg
