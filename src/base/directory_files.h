// The files of one directory, reached through a handle of that directory
// (openat and friends), whatever the process's current directory is.
//
// Only regular files are read: a pipe, a device or a socket in place of a
// file is taken as a file that cannot be opened, without waiting for it.
// Files rewritten in place and files created are opened without following a
// symbolic link, so a link planted there is refused like a file that may not
// be written. A replaced file is written under a new, unique temporary name
// beside it, never through an existing name or link, synced, renamed into
// place and the directory synced; it gets the permission bits (and, where
// this process may set them, the owner and group) of the file it replaces.
// A created file's name is kept by the first sync of the directory after it
// was made: finishing the file syncs the directory only when none has come
// since, so a run log created before a replace costs no sync of its own.
//
// A run holds the directory with a lock on it (flock), exclusive for writers
// and shared for readers, which the kernel lets go should the run die. A
// change of several files goes through the directory's journal
// (base/journaled_store.h).
//
// On Windows (directory_files_win32.cc) the same promises hold by the
// system's own means: names go to it in UTF-16; a reparse point (a link or a
// junction) is refused wherever a link is; temporaries are created with
// CREATE_NEW, flushed and moved into place with MOVEFILE_WRITE_THROUGH; the
// lock is LockFileEx on the directory's lock file, kLockFileName, which the
// system lets go should the run die. A failure carries the system's error
// code and its text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/api.h"
#include "base/journaled_store.h"

namespace mg {

// How a hold waits for the directory's lock: the notice is called once the
// wait has lasted a second, and a bound of more than zero seconds gives up
// after that long.
struct LockWaiting {
  std::function<void()> notice;
  int bound_seconds = 0;
};

// The file of a store's directory that carries its lock on Windows, where a
// directory itself cannot be locked.
constexpr const char* kLockFileName = "missiongen.lock";

class MG_API DirectoryFiles : public JournaledStore {
 public:
  // A directory that cannot be opened gives a store in which holding fails,
  // saying why, and every other operation fails as it would for each file.
  explicit DirectoryFiles(const std::string& path, LockWaiting waiting = {});
  ~DirectoryFiles() override;
  DirectoryFiles(const DirectoryFiles&) = delete;
  DirectoryFiles& operator=(const DirectoryFiles&) = delete;

  // Success when the directory could be opened, else why not.
  Status opened() const;

  Result<FileContent> read(const std::string& name, size_t limit) override;
#ifndef _WIN32
  Result<size_t> read_into(const std::string& name, char* into, size_t size) override;
#endif
  Result<std::unique_ptr<UpdatableFile>> open_for_update(const std::string& name) override;
  Result<std::unique_ptr<OutputFile>> create(const std::string& name) override;
  Status replace(const std::string& name, std::string_view content) override;
  Status copy(const std::string& from, const std::string& to) override;
  Status remove(const std::string& name) override;

 protected:
  Result<std::string> write_beside(const std::string& name, std::string_view content) override;
  Status rename(const std::string& from, const std::string& to) override;
  Result<std::vector<std::string>> list() override;
  Status lock(Hold how) override;
  void unlock() override;

  // The part of a temporary name that makes it new: six random letters and
  // digits. A test store chooses its own, to find what is planted there.
  virtual std::string temporary_tag() const;

 private:
#ifdef _WIN32
  // The store's own name of a file, as the system takes it: the directory's
  // wide path and the UTF-8 name in UTF-16 (a path, as on POSIX, reaches a
  // file elsewhere); a name the system would take for another file or a
  // device is refused.
  Result<std::wstring> system_name(const std::string& name) const;
  // Writes a new file under a temporary name beside name with fill and
  // flushes it; nothing of it is left when any step fails.
  Result<std::string> write_beside_with(
      const std::string& name, const std::function<Status(void* handle, const std::string&)>& fill);
  Status rename_into_place(const std::string& temporary, const std::string& name);

  std::string path_;
  std::wstring wide_path_;
  void* lock_file_;  // the directory's lock file, open while the store lives
  unsigned long open_error_ = 0;
#else
  // Writes a new file under a temporary name beside name with fill and
  // syncs it; nothing of it is left when any step fails.
  Result<std::string> write_beside_with(
      const std::string& name, const std::function<Status(int fd, const std::string&)>& fill);
  // A new regular file beside name, open for writing; its name is stored in
  // temporary.
  // Renames the temporary over name and syncs the directory; a temporary
  // that cannot be renamed is removed.
  Status rename_into_place(const std::string& temporary, const std::string& name);
  Result<int> create_temporary(const std::string& name, std::string& temporary) const;
  Status sync_directory();
  // Syncs the directory unless it has been synced since it had been synced
  // that many times: a sync keeps every name made before it.
  Status sync_directory_unless_synced_since(uint64_t syncs);

  std::string path_;
  int directory_ = -1;
  int open_error_ = 0;
  uint64_t directory_syncs_ = 0;  // the directory's successful syncs so far
#endif
  LockWaiting waiting_;
};

}  // namespace mg
