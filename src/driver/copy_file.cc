#include "driver/copy_file.h"

#include "base/binary_file.h"
#include "base/fatal.h"

namespace {

[[noreturn]] void cannot_open(const std::string& name) {
  fatal("Could not " + name + ":EXITING\r\n", KeyWait::kNo, 1);
}

}  // namespace

// dest is replaced only once the whole copy is written: a write that fails
// part-way (a full disk) leaves the old dest and ends the run like a dest
// that cannot be opened.
void copy_file(const std::string& dest, const std::string& src, uint8_t* buffer) {
  BinaryFile in = BinaryFile::open(src, "rb");
  if (!in.is_open()) cannot_open(src);
  ReplacementFile out = ReplacementFile::create(dest);
  if (!out.is_open()) cannot_open(dest);
  long remaining = in.length();
  while (remaining > kCopyChunk) {
    out.write(buffer, in.read(buffer, kCopyChunk));
    remaining -= kCopyChunk;
  }
  out.write(buffer, in.read(buffer, static_cast<size_t>(remaining)));
  in.close();
  if (!out.commit()) cannot_open(dest);
}
