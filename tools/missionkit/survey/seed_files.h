// The store of one seed's run in a survey: the starting files, shared by
// every seed and never copied, under what this run wrote and removed. A run
// over it finds what it would find in a MemoryFiles of the starting files
// with the directories and read-only files of the survey, operation for
// operation, but a seed costs only what its run changes; a copy of a starting
// file, such as mode -5's restore of ds.sav over ds.wld, copies no bytes.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "base/file_store.h"
#include "base/memory_files.h"
#include "missionkit/kit/survey_files.h"

namespace mg {

namespace kit {

// What one run changed. A run starts from the files its mode reads only, so
// every file it writes without reading it (the run log, missions.qvr, ...)
// is among the written ones, with its content after the run, as is every
// file it read and rewrote differently.
struct SeedChanges {
  MemoryFiles::Contents written;
  std::set<std::string> removed;
};

class SeedFiles final : public FileStore {
 public:
  // Both outlive the store, unchanged.
  SeedFiles(const SurveyFiles& survey, const MemoryFiles::Contents& start);

  // The file's content now, or null when there is no such file.
  const std::string* find(const std::string& name) const;
  // What the run wrote, with its content after the run, or removed, of
  // what it started from.
  SeedChanges changes() const;

  Result<FileContent> read(const std::string& name, size_t limit) override;
  Result<std::unique_ptr<UpdatableFile>> open_for_update(const std::string& name) override;
  Result<std::unique_ptr<OutputFile>> create(const std::string& name) override;
  Status replace(const std::string& name, std::string_view content) override;
  Status copy(const std::string& from, const std::string& to) override;
  Status remove(const std::string& name) override;
  // As MemoryFiles makes it: puts back what it changed should a step fail.
  Status change(const FileChange& change) override { return change_putting_back(*this, change); }

 private:
  class Updatable;
  class Output;

  // A file the run wrote: its own bytes, or those of a starting file it
  // copied while they stand unchanged.
  struct Written {
    std::string own;
    const std::string* shared = nullptr;
    const std::string& bytes() const { return shared != nullptr ? *shared : own; }
  };

  bool is_directory(const std::string& name) const;
  bool is_read_only(const std::string& name) const;
  // The written file's own bytes, to change in place.
  std::string& own_bytes(const std::string& name);

  const SurveyFiles& survey_;
  const MemoryFiles::Contents& start_;
  std::map<std::string, Written> written_;
  std::set<std::string> removed_;        // starting files gone and not written again
  std::set<std::string> made_writable_;  // read-only files removed, as MemoryFiles forgets them
};

}  // namespace kit

}  // namespace mg
