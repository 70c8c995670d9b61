// Binary files: packed little-endian records read and written whole, with no
// line-end translation.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Records are read and written as their in-memory bytes.
static_assert(std::endian::native == std::endian::little,
              "the file records are little-endian images of memory");

// An open file, closed when it goes out of scope. Reads copy what the file
// holds; a read that meets the end of the file leaves the rest of the
// destination as it was, as the file formats expect of a short file.
class BinaryFile {
 public:
  // mode is "rb", "r+b" or "wb". A directory never opens.
  static BinaryFile open(const std::string& name, const char* mode);

  BinaryFile() = default;
  BinaryFile(BinaryFile&& other) noexcept : file_(other.file_) { other.file_ = nullptr; }
  BinaryFile& operator=(BinaryFile&& other) noexcept;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  ~BinaryFile() { close(); }

  bool is_open() const { return file_ != nullptr; }
  void close();

  // Returns the number of bytes read.
  size_t read(void* destination, size_t size);
  template <typename Record>
  bool read_record(Record& record) {
    return read(&record, sizeof record) == sizeof record;
  }
  bool write(const void* source, size_t size);
  bool seek_to(long offset);
  bool skip(long delta);
  long length();

 private:
  explicit BinaryFile(std::FILE* file) : file_(file) {}
  std::FILE* file_ = nullptr;
};

// Writes the whole content to a temporary file beside name and renames it over
// name, so name holds either its old content or all of the new. On failure the
// temporary file is removed and false is returned.
bool replace_file_atomically(const std::string& name, std::string_view content);

inline uint16_t load_u16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t load_i16(const uint8_t* p) {
  return static_cast<int16_t>(load_u16(p));
}
