/*
 * Turns one read of a file into one of three states, which later decide whether putting back
 * removes, rewrites or does nothing.
 */
#include "base/kept_file.h"

namespace mg {

Result<KeptFile> KeptFile::keep(FileStore& files, const std::string& name, size_t limit) {
  Result<FileContent> content = files.read(name, limit);
  if (content.code() == Code::kNotFound) return KeptFile(name, Kept::kAbsent);
  if (content.code() == Code::kRefused) return KeptFile(name, Kept::kNothing);
  if (!content.ok()) return content.failure();
  // size is the whole length, so with limit 4 a 5-byte file is dropped, not kept cut short.
  if (content.value().size > limit) return KeptFile(name, Kept::kNothing);
  return KeptFile(name, Kept::kBytes, std::move(content.value().bytes));
}

Status KeptFile::put_back(FileStore& files) const {
  switch (kept_) {
    case Kept::kAbsent:
      return files.remove(name_);
    case Kept::kBytes:
      return files.replace(name_, bytes_);
    case Kept::kNothing:
      break;
  }
  return {};
}

}  // namespace mg
