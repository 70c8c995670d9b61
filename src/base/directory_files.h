// The files of one directory, reached through a handle of that directory
// (openat and friends), whatever the process's current directory is.
#pragma once

#include <string>

#include "base/file_store.h"

namespace mg {

class DirectoryFiles : public FileStore {
 public:
  // A directory that cannot be opened gives a store in which every
  // operation fails, as it would for each of its files.
  explicit DirectoryFiles(const std::string& path);
  ~DirectoryFiles() override;
  DirectoryFiles(const DirectoryFiles&) = delete;
  DirectoryFiles& operator=(const DirectoryFiles&) = delete;

  std::optional<FileContent> read(const std::string& name, size_t limit) override;
  std::unique_ptr<UpdatableFile> open_for_update(const std::string& name) override;
  std::unique_ptr<OutputFile> create(const std::string& name) override;
  bool replace(const std::string& name, std::string_view content) override;
  bool remove(const std::string& name) override;

 private:
  bool is_directory(const std::string& name) const;
  bool may_not_write(const std::string& name) const;

  int directory_ = -1;
};

}  // namespace mg
