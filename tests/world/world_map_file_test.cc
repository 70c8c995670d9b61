/*
 * Tests that the world map reader fills a 65536-cell map from a file of any length: extra bytes
 * are dropped and missing ones become zero. The fixture keeps files in memory and reads into its
 * own WorldMap; only the last test also goes through a real directory.
 */
#include "world/world_map_file.h"

#include <gtest/gtest.h>

#include "base/directory_files.h"
#include "base/memory_files.h"
#include "support/world_files.h"

namespace mg {

namespace {

class WorldMapFile : public ::testing::Test {
 protected:
  Status load(const std::string& bytes) {
    files.write(name(), bytes);
    return read_world_map(files, name(), map);
  }
  static std::string name() { return "w.wld"; }
  MemoryFiles files;
  WorldMap map;
};

TEST_F(WorldMapFile, ByteAtRowTimes256PlusColumnIsTheCell) {
  // set takes the column before the row: column 52 of row 18 is cell 18 * 256 + 52 = 4660, and
  // 255, 255 is the last cell, 65535.
  ASSERT_TRUE(load(MapFile().set(52, 18, 0x28).set(255, 255, 0xA0).bytes()).ok());
  EXPECT_EQ(map.cells[18 * 256 + 52], 0x28);
  EXPECT_EQ(map.cells[65535], 0xA0);
  EXPECT_EQ(map.cells[18 * 256 + 53], 0);
}

TEST_F(WorldMapFile, BytesAfterTheMapAreIgnored) {
  ASSERT_TRUE(load(std::string(65536, '\x21') + std::string(100, '\x55')).ok());
  EXPECT_EQ(map.cells[65535], 0x21);
  EXPECT_EQ(map.cells[0], 0x21);
}

TEST_F(WorldMapFile, CellsBeyondAShortFileAreTerrainZero) {
  // Without this fill the zeros checked below could be left from the map's construction rather
  // than written by the read.
  map.cells.fill(0x55);
  ASSERT_TRUE(load(std::string(1000, '\x28')).ok());
  EXPECT_EQ(map.cells[999], 0x28);
  for (int cell = 1000; cell < 65536; ++cell) ASSERT_EQ(map.cells[cell], 0) << cell;
}

// A map that holds another file's bytes, the saved map of mode -5 for one,
// keeps none of them past the end of a short file.
TEST_F(WorldMapFile, CellsBeyondAShortFileAreTerrainZeroAfterTheRestore) {
  files.write("ds.sav", std::string(65536, '\x77'));
  ASSERT_TRUE(read_world_map(files, "ds.sav", map).ok());
  ASSERT_EQ(map.cells[100], 0x77);
  ASSERT_TRUE(load(std::string(100, '\x28')).ok());
  EXPECT_EQ(map.cells[99], 0x28);
  for (int cell = 100; cell < 65536; ++cell) ASSERT_EQ(map.cells[cell], 0) << cell;
}

TEST_F(WorldMapFile, MissingFileIsNotFound) {
  EXPECT_TRUE(read_world_map(files, name(), map).cannot_open());
  // A directory under the file's name must count as a file that cannot be opened, both in memory
  // and on disk, where the system may treat opening a directory differently.
  files.add_directory(name());
  EXPECT_TRUE(read_world_map(files, name(), map).cannot_open());
  TempDir dir;
  dir.make_directory(name());
  DirectoryFiles directory(dir.path());
  EXPECT_TRUE(read_world_map(directory, name(), map).cannot_open());
}

}  // namespace

}  // namespace mg
