// The files of one directory, reached through a handle of that directory
// (openat and friends), whatever the process's current directory is.
//
// Only regular files are read: a pipe, a device or a socket in place of a
// file is taken as a file that cannot be opened, without waiting for it.
// A replaced file is written under a new, unique temporary name beside it,
// never through an existing name or link, and gets the permission bits (and,
// where this process may set them, the owner and group) of the file it
// replaces. A run holds the directory with an exclusive lock on it, which
// the kernel lets go should the run die.
#pragma once

#include <string>

#include "base/api.h"
#include "base/file_store.h"

namespace mg {

class MG_API DirectoryFiles : public FileStore {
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
  void hold() override;
  void let_go() override;

 private:
  bool is_directory(const std::string& name) const;
  bool may_not_write(const std::string& name) const;
  // A new regular file beside name, open for writing; -1 when none can be
  // made. Its name is stored in temporary.
  int create_temporary(const std::string& name, std::string& temporary) const;

  int directory_ = -1;
};

}  // namespace mg
