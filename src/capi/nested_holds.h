// A store whose holds nest: the first hold takes the store's own, the last
// let-go gives it back, and the holds between cost nothing. A caller of the
// C interface holds a directory across several calls this way, while each
// call (a run among them) still holds and lets go as it always does.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/file_store.h"

namespace mg {

class NestedHolds final : public FileStore {
 public:
  explicit NestedHolds(std::unique_ptr<FileStore> store) : store_(std::move(store)) {}

  Result<FileContent> read(const std::string& name, size_t limit) override {
    return store_->read(name, limit);
  }
  Result<size_t> read_into(const std::string& name, char* into, size_t size) override {
    return store_->read_into(name, into, size);
  }
  Result<std::unique_ptr<UpdatableFile>> open_for_update(const std::string& name) override {
    return store_->open_for_update(name);
  }
  Result<std::unique_ptr<OutputFile>> create(const std::string& name) override {
    return store_->create(name);
  }
  Status replace(const std::string& name, std::string_view content) override {
    return store_->replace(name, content);
  }
  Status copy(const std::string& from, const std::string& to) override {
    return store_->copy(from, to);
  }
  Status remove(const std::string& name) override { return store_->remove(name); }
  Status change(const FileChange& change) override { return store_->change(change); }

  // A hold inside another is had already, whatever its kind: the outer hold
  // of a caller is the exclusive one.
  Status hold(Hold how) override {
    if (depth_ == 0) MG_RETURN_IF_FAILED(store_->hold(how));
    ++depth_;
    return {};
  }
  void let_go() override {
    if (depth_ > 0 && --depth_ == 0) store_->let_go();
  }

 private:
  std::unique_ptr<FileStore> store_;
  int depth_ = 0;
};

}  // namespace mg
