/*
 * Copies sources of seven lengths, several around 16384, over a longer target and expects an exact
 * match.
 */
#include "driver/copy_file.h"

#include <gtest/gtest.h>

#include "support/world_files.h"

namespace {

TEST(CopyFile, CopiesEveryLengthThroughTheChunks) {
  for (size_t length : {0, 1, 16383, 16384, 16385, 40000, 65536}) {
    TempDir dir;
    std::string bytes(length, '\0');
    // Without i / 251 the pattern would repeat every 256 bytes, hiding swapped or repeated chunks.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    dir.write("ds.sav", bytes);
    dir.write("ds.wld", std::string(70000, 'x'));
    uint8_t buffer[kCopyChunk];
    copy_file(dir.file("ds.wld"), dir.file("ds.sav"), buffer);
    EXPECT_EQ(dir.read("ds.wld"), bytes) << length;
  }
}

}  // namespace
