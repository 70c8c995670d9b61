// A file's content kept before a step replaces it, so that the failure of a
// later step can put it back: the old bytes, or no file when there was none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/file_store.h"

namespace mg {

class KeptFile {
 public:
  // Reads the file as it stands. A file that cannot be read fails; one that
  // is not a regular file, or is longer than limit, is not kept, and putting
  // it back then leaves the new file in place.
  static Result<KeptFile> keep(FileStore& files, const std::string& name, size_t limit);
  Status put_back(FileStore& files) const;

 private:
  enum class Kept { kAbsent, kBytes, kNothing };
  KeptFile(std::string name, Kept kept, std::string bytes = {})
      : name_(std::move(name)), kept_(kept), bytes_(std::move(bytes)) {}

  std::string name_;
  Kept kept_;
  std::string bytes_;
};

}  // namespace mg
