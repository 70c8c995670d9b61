// A directory's lock held by the test itself, through the store a run holds
// it with, so that the same test holds it on Linux and on Windows.
#pragma once

#include <string>

#include "base/directory_files.h"

namespace mg {

// Holds the directory as the object lives, or until let_go.
class HeldDirectory {
 public:
  HeldDirectory(const std::string& path, Hold how);
  ~HeldDirectory();
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;

  void let_go();

 private:
  DirectoryFiles store_;
  bool held_ = false;
};

// Whether another holder could take the directory so within a second.
bool can_hold(const std::string& path, Hold how);

}  // namespace mg
