// The scoped hold of a store: writers hold it alone, readers together, for
// as long as the object lives. The generator's runs and missionkit's verbs
// take their turns on a directory through it.
#pragma once

#include "base/file_store.h"

namespace mg {

// Holds a store for as long as the object lives.
class HeldStore {
 public:
  HeldStore(FileStore& files, Hold how) : files_(files), status_(files.hold(how)) {}
  ~HeldStore() {
    if (status_.ok()) files_.let_go();
  }
  HeldStore(const HeldStore&) = delete;
  HeldStore& operator=(const HeldStore&) = delete;
  // Whether the store is held; the failure says why not.
  const Status& status() const { return status_; }

 private:
  FileStore& files_;
  Status status_;
};

}  // namespace mg
