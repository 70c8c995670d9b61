#include "base/file_store.h"

#include <cstring>

#include "base/kept_file.h"

namespace mg {

Result<size_t> FileStore::read_into(const std::string& name, char* into, size_t size) {
  MG_ASSIGN_OR_RETURN(const FileContent file, read(name, size));
  std::memcpy(into, file.bytes.data(), file.bytes.size());
  return file.bytes.size();
}

Status change_putting_back(FileStore& files, const FileChange& change) {
  // In the order they are carried out: the puts, which a full disk fails
  // before anything is gone, then the removals.
  std::vector<std::string> names;
  for (const auto& [name, content] : change.puts) names.push_back(name);
  names.insert(names.end(), change.removals.begin(), change.removals.end());
  std::vector<KeptFile> kept;
  for (const std::string& name : names) {
    MG_ASSIGN_OR_RETURN(KeptFile file, KeptFile::keep(files, name, kWholeFile));
    kept.push_back(std::move(file));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    Status done;
    if (i < change.puts.size()) {
      done = files.replace(names[i], change.puts[i].second);
    } else if (done = files.remove(names[i]); done.code() == Code::kNotFound) {
      done = {};
    }
    if (!done.ok()) {
      // The last changed first.
      while (i > 0) static_cast<void>(kept[--i].put_back(files));
      return done;
    }
  }
  return {};
}

}  // namespace mg
