/*
 * Layers one run's writes and removals over a constant map of starting files. Lookups go through
 * find, which tries the run's own entry, then the removals, then the starting file. Writes land in
 * written_, whole through replace or in place through own_bytes, and both clear the removal mark,
 * so between calls no name is in written_ and removed_ at once. The update and output handles hold
 * only a reference to the store and a name, so the store must outlive them.
 */
#include "missionkit/survey/seed_files.h"

#include <algorithm>
#include <cerrno>

namespace mg {

namespace kit {

namespace {

// The second value is the full size, so a cut-off read can be told: 10 bytes with a limit of 4
// give 4 bytes and a size of 10.
FileContent first_bytes(const std::string& content, size_t limit) {
  return {content.substr(0, std::min(limit, content.size())), content.size()};
}

}  // namespace

class SeedFiles::Updatable : public UpdatableFile {
 public:
  Updatable(SeedFiles& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  Result<FileContent> read(size_t limit) override {
    // Looked up afresh on each call, since a write may have moved the content from the starting
    // file to the run's own bytes.
    const std::string* content = owner_.find(name_);
    return first_bytes(content != nullptr ? *content : std::string(), limit);
  }
  Status write_at(uint64_t offset, std::string_view bytes) override {
    std::string& content = owner_.own_bytes(name_);
    const size_t end = static_cast<size_t>(offset) + bytes.size();
    // A write past the end fills the gap with zeros: 2 bytes at offset 6 of a 4-byte file make it
    // 8 long, with bytes 4 and 5 zero.
    if (content.size() < end) content.resize(end, '\0');
    content.replace(static_cast<size_t>(offset), bytes.size(), bytes);
    return {};
  }

 private:
  SeedFiles& owner_;
  std::string name_;
};

class SeedFiles::Output : public OutputFile {
 public:
  Output(SeedFiles& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  void append(std::string_view bytes) override { owner_.own_bytes(name_).append(bytes); }
  // Nothing is left to flush: each append has already changed the store's bytes.
  Status finish() override { return {}; }

 private:
  SeedFiles& owner_;
  std::string name_;
};

SeedFiles::SeedFiles(const SurveyFiles& survey, const MemoryFiles::Contents& start)
    : survey_(survey), start_(start) {}

const std::string* SeedFiles::find(const std::string& name) const {
  if (const auto written = written_.find(name); written != written_.end()) {
    return &written->second.bytes();
  }
  if (removed_.count(name) != 0) return nullptr;
  const auto started = start_.find(name);
  return started != start_.end() ? &started->second : nullptr;
}

SeedChanges SeedFiles::changes() const {
  SeedChanges changes;
  for (const auto& [name, written] : written_) {
    const auto started = start_.find(name);
    // A file that ends with its starting bytes is no change, even if it was removed in between, as
    // writing it again took it out of removed_.
    if (started == start_.end() || started->second != written.bytes()) {
      changes.written.emplace(name, written.bytes());
    }
  }
  changes.removed = removed_;
  return changes;
}

bool SeedFiles::is_directory(const std::string& name) const {
  return survey_.directories.count(name) != 0;
}

bool SeedFiles::is_read_only(const std::string& name) const {
  return survey_.read_only.count(name) != 0 && made_writable_.count(name) == 0;
}

std::string& SeedFiles::own_bytes(const std::string& name) {
  auto written = written_.find(name);
  if (written == written_.end()) {
    const std::string* current = find(name);
    written = written_.emplace(name, Written{current != nullptr ? *current : std::string()}).first;
  } else if (written->second.shared != nullptr) {
    // The starting file must stay as it is for the other seeds, so its bytes are copied before the
    // first change. The pointer is then cleared, or bytes() would go on returning the starting
    // content.
    written->second.own = *written->second.shared;
    written->second.shared = nullptr;
  }
  removed_.erase(name);
  return written->second.own;
}

Result<FileContent> SeedFiles::read(const std::string& name, size_t limit) {
  if (is_directory(name)) return Failure::of_file(Code::kRefused, name);
  const std::string* content = find(name);
  if (content == nullptr) return Failure::of_file(Code::kNotFound, name, ENOENT);
  return first_bytes(*content, limit);
}

Result<std::unique_ptr<UpdatableFile>> SeedFiles::open_for_update(const std::string& name) {
  if (is_directory(name)) return Failure::of_file(Code::kRefused, name, EISDIR);
  if (find(name) == nullptr) return Failure::of_file(Code::kNotFound, name, ENOENT);
  if (is_read_only(name)) return Failure::of_file(Code::kRefused, name, EACCES);
  return std::unique_ptr<UpdatableFile>(std::make_unique<Updatable>(*this, name));
}

Result<std::unique_ptr<OutputFile>> SeedFiles::create(const std::string& name) {
  // The file exists and is empty from here on, before the first append; the refusals for
  // directories and read-only files come from replace.
  MG_RETURN_IF_FAILED(replace(name, {}));
  return std::unique_ptr<OutputFile>(std::make_unique<Output>(*this, name));
}

Status SeedFiles::replace(const std::string& name, std::string_view content) {
  if (is_directory(name)) return Failure::of_file(Code::kRefused, name, EISDIR);
  if (is_read_only(name)) return Failure::of_file(Code::kRefused, name, EACCES);
  // Assigning the whole entry also drops a shared pointer left by an earlier copy. The new string
  // is built before the old one goes, so content may point into this same file, as when a file is
  // copied onto itself.
  written_[name] = {std::string(content), nullptr};
  removed_.erase(name);
  return {};
}

Status SeedFiles::copy(const std::string& from, const std::string& to) {
  if (is_directory(from)) return Failure::of_file(Code::kRefused, from);
  const std::string* source = find(from);
  if (source == nullptr) return Failure::of_file(Code::kNotFound, from, ENOENT);
  const auto written = written_.find(from);
  // The starting file's bytes, shared, while the source is one.
  const std::string* shared = written == written_.end() ? source : written->second.shared;
  if (shared == nullptr) return replace(to, *source);
  MG_RETURN_IF_FAILED(replace(to, {}));
  // Set after replace, which clears it. The pointer leads into start_, not written_, so it holds
  // even when from and to are the same name.
  written_[to].shared = shared;
  return {};
}

Status SeedFiles::remove(const std::string& name) {
  if (is_directory(name)) return Failure::of_file(Code::kRefused, name, ENOTEMPTY);
  if (find(name) == nullptr) return Failure::of_file(Code::kNotFound, name, ENOENT);
  written_.erase(name);
  // Only a starting file needs the mark, as find would otherwise fall through to start_; a file
  // the run made is gone with its entry.
  if (start_.count(name) != 0) removed_.insert(name);
  made_writable_.insert(name);
  return {};
}

}  // namespace kit

}  // namespace mg
