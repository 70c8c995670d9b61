// A bounds-checked cursor over the bytes of a file, read the way the formats
// expect of a short file: a read that meets the end copies what is there and
// leaves the rest of the destination as it was.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace mg {

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  // Returns the number of bytes copied.
  size_t read(void* destination, size_t size) {
    if (size == 0 || position_ >= bytes_.size()) return 0;
    const size_t got = std::min(size, bytes_.size() - position_);
    std::memcpy(destination, bytes_.data() + position_, got);
    position_ += got;
    return got;
  }
  template <typename Record>
  bool read_record(Record& record) {
    return read(&record, sizeof record) == sizeof record;
  }
  // Moving past the end is allowed; later reads then copy nothing.
  void skip(size_t count) { position_ += count; }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};

}  // namespace mg
