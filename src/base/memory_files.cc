/*
 * Keeps each file as a string in a map and imitates a disk's failures. A call on the store or on
 * an opened file passes through operation() first, which logs it and may return the planted error
 * before names are checked or content changes; copy does so through read and replace. Written
 * bytes then draw on one budget shared by the store and its opened files. An opened file holds a
 * reference to the store and a name, so the store must outlive it.
 */
#include "base/memory_files.h"

#include <algorithm>
#include <cerrno>

namespace mg {

namespace {

FileContent first_bytes(const std::string& content, size_t limit) {
  return {content.substr(0, std::min(limit, content.size())), content.size()};
}

Failure no_space(const std::string& name) {
  return Failure::of_file(Code::kIoError, name, ENOSPC);
}

}  // namespace

class MemoryFiles::Updatable : public UpdatableFile {
 public:
  Updatable(MemoryFiles& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  Result<FileContent> read(size_t limit) override {
    MG_RETURN_IF_FAILED(owner_.operation("read", name_));
    return first_bytes(owner_.files_[name_], limit);
  }
  Status write_at(uint64_t offset, std::string_view bytes) override {
    MG_RETURN_IF_FAILED(owner_.operation("write in place", name_));
    std::string& content = owner_.files_[name_];
    const size_t allowed = owner_.take_budget(bytes.size());
    // Only the bytes the budget allows count: writing "xyz" at offset 3 of "abcd" with 2 bytes
    // left gives end 5 and content "abcxy", then the no-space failure.
    const size_t end = static_cast<size_t>(offset) + allowed;
    if (content.size() < end) content.resize(end, '\0');
    content.replace(static_cast<size_t>(offset), allowed, bytes.substr(0, allowed));
    if (allowed != bytes.size()) return no_space(name_);
    return {};
  }

 private:
  MemoryFiles& owner_;
  std::string name_;
};

class MemoryFiles::Output : public OutputFile {
 public:
  Output(MemoryFiles& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  void append(std::string_view bytes) override {
    if (!failed_.ok()) return;
    failed_ = owner_.operation("append", name_);
    if (!failed_.ok()) return;
    const size_t allowed = owner_.take_budget(bytes.size());
    owner_.files_[name_].append(bytes.substr(0, allowed));
    if (allowed != bytes.size()) failed_ = no_space(name_);
  }
  Status finish() override {
    // A failed append is reported again without logging a finish, so it does not move the index of
    // later operations.
    if (!failed_.ok()) return failed_;
    return owner_.operation("finish", name_);
  }

 private:
  MemoryFiles& owner_;
  std::string name_;
  Status failed_;
};

std::string MemoryFiles::content(const std::string& name) const {
  const auto found = files_.find(name);
  return found == files_.end() ? std::string() : found->second;
}

void MemoryFiles::fail_operation(size_t index, int error) {
  failing_operation_ = index;
  failing_error_ = error;
}

Status MemoryFiles::operation(const char* what, const std::string& name) {
  // The index is taken before the push, so the first operation is 0, and a failing operation is
  // logged too.
  const size_t index = operations_.size();
  operations_.push_back(std::string(what) + " " + name);
  if (index == failing_operation_) return Failure::of_file(Code::kIoError, name, failing_error_);
  return {};
}

size_t MemoryFiles::take_budget(size_t size) {
  const size_t allowed = std::min(size, write_budget_);
  write_budget_ -= allowed;
  return allowed;
}

Result<FileContent> MemoryFiles::read(const std::string& name, size_t limit) {
  MG_RETURN_IF_FAILED(operation("read", name));
  if (is_directory(name)) return Failure::of_file(Code::kRefused, name);
  const auto found = files_.find(name);
  if (found == files_.end()) return Failure::of_file(Code::kNotFound, name, ENOENT);
  return first_bytes(found->second, limit);
}

Result<std::unique_ptr<UpdatableFile>> MemoryFiles::open_for_update(const std::string& name) {
  MG_RETURN_IF_FAILED(operation("open for update", name));
  if (is_directory(name)) return Failure::of_file(Code::kRefused, name, EISDIR);
  if (!exists(name)) return Failure::of_file(Code::kNotFound, name, ENOENT);
  if (is_read_only(name)) return Failure::of_file(Code::kRefused, name, EACCES);
  return std::unique_ptr<UpdatableFile>(std::make_unique<Updatable>(*this, name));
}

Result<std::unique_ptr<OutputFile>> MemoryFiles::create(const std::string& name) {
  MG_RETURN_IF_FAILED(operation("create", name));
  if (is_directory(name)) return Failure::of_file(Code::kRefused, name, EISDIR);
  if (is_read_only(name)) return Failure::of_file(Code::kRefused, name, EACCES);
  // Indexing adds a missing name, so the file exists, empty, even if nothing is ever appended.
  files_[name].clear();
  return std::unique_ptr<OutputFile>(std::make_unique<Output>(*this, name));
}

Status MemoryFiles::replace(const std::string& name, std::string_view content) {
  MG_RETURN_IF_FAILED(operation("replace", name));
  if (is_directory(name)) return Failure::of_file(Code::kRefused, name, EISDIR);
  if (is_read_only(name)) return Failure::of_file(Code::kRefused, name, EACCES);
  // Content is stored only when all of it fits, so a full disk leaves the old file whole. The
  // attempt still spends the budget: with 3 bytes left, 5 bytes fail and leave 0.
  if (take_budget(content.size()) != content.size()) return no_space(name);
  files_[name] = std::string(content);
  return {};
}

Status MemoryFiles::copy(const std::string& from, const std::string& to) {
  MG_ASSIGN_OR_RETURN(const FileContent source, read(from, kWholeFile));
  return replace(to, source.bytes);
}

Status MemoryFiles::remove(const std::string& name) {
  MG_RETURN_IF_FAILED(operation("remove", name));
  if (is_directory(name)) return Failure::of_file(Code::kRefused, name, ENOTEMPTY);
  if (files_.erase(name) == 0) return Failure::of_file(Code::kNotFound, name, ENOENT);
  // Otherwise a new file created under this name would still be refused as read-only.
  read_only_.erase(name);
  return {};
}

}  // namespace mg
