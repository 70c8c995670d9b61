/*
 * Takes a directory's lock through DirectoryFiles and gives it back once, on let_go or on
 * destruction, whichever comes first.
 */
#include "support/held_directory.h"

#include <stdexcept>

namespace mg {

HeldDirectory::HeldDirectory(const std::string& path, Hold how) : store_(path) {
  if (!store_.hold(how).ok()) throw std::runtime_error("cannot hold " + path);
  held_ = true;
}

HeldDirectory::~HeldDirectory() {
  let_go();
}

void HeldDirectory::let_go() {
  if (held_) store_.let_go();
  // Cleared so that the destructor does not release again after an explicit let_go.
  held_ = false;
}

bool can_hold(const std::string& path, Hold how) {
  DirectoryFiles store(path, LockWaiting{{}, 1});
  if (!store.hold(how).ok()) return false;
  store.let_go();
  return true;
}

}  // namespace mg
