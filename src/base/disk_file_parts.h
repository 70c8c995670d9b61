// What the stores on a disk share on every system (POSIX and Win32): the
// read of a file from its start in chunks, the buffered file written from
// empty, and the random part of a temporary's name.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "base/file_store.h"

namespace mg {

constexpr size_t kDiskReadChunk = 65536;
constexpr size_t kDiskOutputBuffer = 65536;

// Up to limit bytes from the start of a file of the given length, through
// read_at(into, want, offset), which gives up to want bytes, fewer only at
// the end of the file. The file's length and one byte more are asked for
// first, so that the first read meets the end: a read that comes back short
// once the whole length is in has found it. A length of 0 tells nothing
// (some files report none), so such a file is read until a read gives
// nothing. Only a file that grows or shrinks meanwhile takes more chunks.
template <typename ReadAt>
Result<FileContent> read_in_chunks(const ReadAt& read_at, size_t limit, uint64_t size) {
  FileContent content;
  content.size = size;
  size_t chunk = size > 0 ? std::min<uint64_t>(size + 1, kDiskReadChunk) : kDiskReadChunk;
  while (content.bytes.size() < limit) {
    const size_t want = std::min(chunk, limit - content.bytes.size());
    chunk = kDiskReadChunk;
    const size_t had = content.bytes.size();
    content.bytes.resize(had + want);
    MG_ASSIGN_OR_RETURN(const size_t got, read_at(content.bytes.data() + had, want, had));
    content.bytes.resize(had + got);
    if (got == 0 || (size > 0 && got < want && content.bytes.size() >= size)) break;
  }
  return content;
}

// A file written from empty, buffered so that a run log of many short
// pieces costs few writes. The sink holds the open file: write(bytes)
// writes all of them, make_durable() makes what was written durable.
template <typename Sink>
class BufferedOutputFile final : public OutputFile {
 public:
  template <typename... Args>
  explicit BufferedOutputFile(Args&&... args) : sink_(std::forward<Args>(args)...) {}
  ~BufferedOutputFile() override { write_out(); }
  BufferedOutputFile(const BufferedOutputFile&) = delete;
  BufferedOutputFile& operator=(const BufferedOutputFile&) = delete;

  void append(std::string_view bytes) override {
    buffer_.append(bytes);
    if (buffer_.size() >= kDiskOutputBuffer) write_out();
  }
  Status finish() override {
    write_out();
    if (!failed_.ok()) return failed_;
    return sink_.make_durable();
  }

 private:
  void write_out() {
    if (failed_.ok()) failed_ = sink_.write(buffer_);
    buffer_.clear();
  }

  Sink sink_;
  std::string buffer_;
  Status failed_;
};

// Six random letters and digits: the part of a temporary's name that makes
// it new.
// Six characters of [a-z0-9], one for each random byte.
inline std::string temporary_tag_of(const std::array<unsigned char, 6>& bytes) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string tag(bytes.size(), ' ');
  for (size_t i = 0; i < bytes.size(); ++i) tag[i] = kAlphabet[bytes[i] % (sizeof kAlphabet - 1)];
  return tag;
}

inline std::string random_temporary_tag() {
  std::random_device device;
  std::array<unsigned char, 6> bytes{};
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device());
  return temporary_tag_of(bytes);
}

}  // namespace mg
