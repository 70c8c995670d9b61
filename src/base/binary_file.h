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

// A file written beside its final name, as name + ".tmp", and renamed over it
// once complete, so that name holds either its old content or all of the new.
// Like opening name for writing, it is refused when name is a directory or an
// existing file that this process may not write. Until committed, the
// temporary file is removed when the object goes.
class ReplacementFile {
 public:
  // Not open when name cannot be replaced or the temporary file not created.
  static ReplacementFile create(const std::string& name);

  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  bool is_open() const { return file_ != nullptr; }
  // A failed write is remembered; commit then fails.
  void write(const void* source, size_t size);
  // Syncs, closes and renames the file into place; false, with the old file
  // as it was and the temporary file removed, when any step failed.
  bool commit();

 private:
  ReplacementFile(std::string name, std::FILE* file) : name_(std::move(name)), file_(file) {}
  std::string temporary() const { return name_ + ".tmp"; }
  void discard();

  std::string name_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// Replaces name with the content through a ReplacementFile; false when the
// content is not in place, name then as it was.
bool replace_file_atomically(const std::string& name, std::string_view content);

inline uint16_t load_u16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t load_i16(const uint8_t* p) {
  return static_cast<int16_t>(load_u16(p));
}
