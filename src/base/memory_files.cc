#include "base/memory_files.h"

#include <algorithm>

namespace mg {

namespace {

FileContent first_bytes(const std::string& content, size_t limit) {
  return {content.substr(0, std::min(limit, content.size())), content.size()};
}

}  // namespace

class MemoryFiles::Updatable : public UpdatableFile {
 public:
  Updatable(MemoryFiles& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  FileContent read(size_t limit) override { return first_bytes(owner_.files_[name_], limit); }
  bool write_at(uint64_t offset, std::string_view bytes) override {
    std::string& content = owner_.files_[name_];
    const size_t allowed = owner_.take_budget(bytes.size());
    const size_t end = static_cast<size_t>(offset) + allowed;
    if (content.size() < end) content.resize(end, '\0');
    content.replace(static_cast<size_t>(offset), allowed, bytes.substr(0, allowed));
    return allowed == bytes.size();
  }

 private:
  MemoryFiles& owner_;
  std::string name_;
};

class MemoryFiles::Output : public OutputFile {
 public:
  Output(MemoryFiles& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  void append(std::string_view bytes) override {
    owner_.files_[name_].append(bytes.substr(0, owner_.take_budget(bytes.size())));
  }

 private:
  MemoryFiles& owner_;
  std::string name_;
};

std::string MemoryFiles::content(const std::string& name) const {
  const auto found = files_.find(name);
  return found == files_.end() ? std::string() : found->second;
}

size_t MemoryFiles::take_budget(size_t size) {
  const size_t allowed = std::min(size, write_budget_);
  write_budget_ -= allowed;
  return allowed;
}

std::optional<FileContent> MemoryFiles::read(const std::string& name, size_t limit) {
  const auto found = files_.find(name);
  if (found == files_.end() || is_directory(name)) return std::nullopt;
  return first_bytes(found->second, limit);
}

std::unique_ptr<UpdatableFile> MemoryFiles::open_for_update(const std::string& name) {
  if (!exists(name) || is_directory(name) || is_read_only(name)) return nullptr;
  return std::make_unique<Updatable>(*this, name);
}

std::unique_ptr<OutputFile> MemoryFiles::create(const std::string& name) {
  if (is_directory(name) || is_read_only(name)) return nullptr;
  files_[name].clear();
  return std::make_unique<Output>(*this, name);
}

bool MemoryFiles::replace(const std::string& name, std::string_view content) {
  if (is_directory(name) || is_read_only(name)) return false;
  if (take_budget(content.size()) != content.size()) return false;
  files_[name] = std::string(content);
  return true;
}

bool MemoryFiles::remove(const std::string& name) {
  if (is_directory(name)) return false;
  read_only_.erase(name);
  return files_.erase(name) != 0;
}

}  // namespace mg
