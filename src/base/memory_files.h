// Files held in memory: what tests, fuzz targets and tools hand to a run when
// no disk should be touched. Names may also stand for directories or for
// read-only files; writes can be made to fail from a chosen byte on, as on a
// full disk, and any one operation can be made to fail as a disk error would.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/api.h"
#include "base/file_store.h"

namespace mg {

class MG_API MemoryFiles : public FileStore {
 public:
  using Contents = std::map<std::string, std::string>;

  MemoryFiles() = default;
  explicit MemoryFiles(Contents files) : files_(std::move(files)) {}

  const Contents& files() const { return files_; }
  bool exists(const std::string& name) const { return files_.count(name) != 0; }
  // The content of a file that exists, empty otherwise.
  std::string content(const std::string& name) const;
  void write(const std::string& name, std::string content) { files_[name] = std::move(content); }

  // The name stands for a directory with something in it: nothing opens it
  // and nothing removes it.
  void add_directory(const std::string& name) { directories_.insert(name); }
  // The file may be read but not written.
  void make_read_only(const std::string& name) { read_only_.insert(name); }
  // Every byte written after the first budget bytes fails (a full disk).
  void fail_writes_after(size_t budget) { write_budget_ = budget; }

  // The operation of that index fails with the error and changes nothing.
  // Every operation counts, from 0: each read, open, create, append, finish,
  // write in place, replace and remove, on the store or on a file it opened;
  // a copy counts as the read of its source and the replace of its target.
  void fail_operation(size_t index, int error);
  // "read ds.dat", "append ds.all", ...: every operation made so far, in order.
  const std::vector<std::string>& operations() const { return operations_; }

  Result<FileContent> read(const std::string& name, size_t limit) override;
  Result<std::unique_ptr<UpdatableFile>> open_for_update(const std::string& name) override;
  Result<std::unique_ptr<OutputFile>> create(const std::string& name) override;
  Status replace(const std::string& name, std::string_view content) override;
  Status copy(const std::string& from, const std::string& to) override;
  Status remove(const std::string& name) override;
  // Puts back what it changed should a step fail (change_putting_back).
  Status change(const FileChange& change) override { return change_putting_back(*this, change); }

 private:
  class Updatable;
  class Output;

  bool is_directory(const std::string& name) const { return directories_.count(name) != 0; }
  bool is_read_only(const std::string& name) const { return read_only_.count(name) != 0; }
  // How many of size bytes may still be written.
  size_t take_budget(size_t size);
  // Counts the operation; the failure asked for when it is the one.
  Status operation(const char* what, const std::string& name);

  Contents files_;
  std::set<std::string> directories_;
  std::set<std::string> read_only_;
  size_t write_budget_ = kWholeFile;
  std::vector<std::string> operations_;
  size_t failing_operation_ = kWholeFile;
  int failing_error_ = 0;
};

}  // namespace mg
