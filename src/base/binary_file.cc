/*
 * Wraps stdio streams in two owning types: one reads, writes and seeks in a file directly, the
 * other gathers new content in a temporary file and renames it over the target. A replacement goes
 * through create, is_open, write and commit in that order, as replace_file_atomically does. In
 * both types a null file_ means there is nothing left to close.
 */
#include "base/binary_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Follows symbolic links, so a link to a directory counts as one; a name that stat cannot reach
// gives false.
bool is_directory(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

BinaryFile BinaryFile::open(const std::string& name, const char* mode) {
  // Reading a directory "succeeds" on POSIX and then yields nothing; the
  // formats treat it as a file that cannot be opened.
  if (is_directory(name)) return BinaryFile();
  return BinaryFile(std::fopen(name.c_str(), mode));
}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    close();
    file_ = other.file_;
    other.file_ = nullptr;
  }
  return *this;
}

void BinaryFile::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

size_t BinaryFile::read(void* destination, size_t size) {
  if (size == 0) return 0;
  return std::fread(destination, 1, size, file_);
}

bool BinaryFile::write(const void* source, size_t size) {
  if (size == 0) return true;
  return std::fwrite(source, 1, size, file_) == size;
}

bool BinaryFile::seek_to(long offset) {
  return std::fseek(file_, offset, SEEK_SET) == 0;
}

bool BinaryFile::skip(long delta) {
  return std::fseek(file_, delta, SEEK_CUR) == 0;
}

// Seeks to the end and then back, so the next read continues where it was. A failed seek or tell
// gives 0, the same as an empty file.
long BinaryFile::length() {
  long here = std::ftell(file_);
  if (std::fseek(file_, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(file_);
  std::fseek(file_, here, SEEK_SET);
  return end < 0 ? 0 : end;
}

ReplacementFile ReplacementFile::create(const std::string& name) {
  // What opening name for writing would refuse; a rename alone would not.
  if (is_directory(name) || (access(name.c_str(), F_OK) == 0 && access(name.c_str(), W_OK) != 0)) {
    return ReplacementFile(name, nullptr);
  }
  const std::string temporary = name + ".tmp";
  if (is_directory(temporary)) return ReplacementFile(name, nullptr);
  return ReplacementFile(name, std::fopen(temporary.c_str(), "wb"));
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : name_(std::move(other.name_)), file_(other.file_), failed_(other.failed_) {
  // Otherwise the moved-from object's destructor would close the stream and remove the temporary
  // file still in use.
  other.file_ = nullptr;
}

ReplacementFile::~ReplacementFile() {
  discard();
}

void ReplacementFile::write(const void* source, size_t size) {
  if (size > 0 && std::fwrite(source, 1, size, file_) != size) failed_ = true;
}

bool ReplacementFile::commit() {
  // fflush must come before fsync, which sees only what stdio has handed to the kernel. Below, ok
  // stands last in each && so that fsync and fclose run even after a failure.
  bool ok = !failed_ && std::fflush(file_) == 0;
  ok = (fsync(fileno(file_)) == 0) && ok;
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  ok = ok && std::rename(temporary().c_str(), name_.c_str()) == 0;
  if (!ok) std::remove(temporary().c_str());
  return ok;
}

void ReplacementFile::discard() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  std::remove(temporary().c_str());
}

bool replace_file_atomically(const std::string& name, std::string_view content) {
  ReplacementFile file = ReplacementFile::create(name);
  if (!file.is_open()) return false;
  file.write(content.data(), content.size());
  return file.commit();
}
