// A file set of the C interface held by a test, and the few steps the tests
// take with it, each checked to succeed.
#pragma once

#include <string>
#include <vector>

#include "capi/missiongen_c.h"
#include "driver/missiongen.h"
#include "support/sample_world.h"

namespace mg {

class CFileSet {
 public:
  // In memory, filled with the files given.
  explicit CFileSet(const WorldFileSet& files = {});
  // Over a directory.
  static CFileSet over_directory(const std::string& path) { return CFileSet(path.c_str()); }
  ~CFileSet() { mg_files_free(files_); }
  CFileSet(const CFileSet&) = delete;
  CFileSet& operator=(const CFileSet&) = delete;

  mg_files* get() const { return files_; }
  // Every file of a set in memory, read through the interface.
  WorldFileSet contents() const;
  RunOutcome run(const std::vector<std::string>& arguments) const;

 private:
  explicit CFileSet(const char* directory);

  mg_files* files_ = nullptr;
};

// The whole file, read through the interface; empty when it cannot be read.
std::string read_file(mg_files* files, const std::string& name);

}  // namespace mg
