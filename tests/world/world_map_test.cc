/*
 * Tests the world map reader that loads from a path on disk into the global world store, for files
 * that are exact, too long, too short or absent. Each test writes its file in a temporary
 * directory, reads it and then looks at world.world_map.
 */
#include "world/world_map.h"

#include <gtest/gtest.h>

#include <cstring>

#include "driver/copy_file.h"
#include "driver/world_store.h"
#include "support/world_files.h"

namespace {

class WorldMapFile : public ::testing::Test {
 protected:
  // The map is global, so without the reset the cells of one test would reach the next.
  void SetUp() override { reset_world_store(); }
  std::string name() const { return dir.file("w.wld"); }
  TempDir dir;
};

TEST_F(WorldMapFile, ByteAtRowTimes256PlusColumnIsTheCell) {
  dir.write("w.wld", WorldMap().set(52, 18, 0x28).set(255, 255, 0xA0).bytes());
  ASSERT_EQ(read_world_map(name()).kind, LoadStatus::kOk);
  EXPECT_EQ(world.world_map[18 * 256 + 52], 0x28);
  EXPECT_EQ(world.world_map[65535], 0xA0);
  EXPECT_EQ(world.world_map[18 * 256 + 53], 0);
}

TEST_F(WorldMapFile, BytesAfterTheMapAreIgnored) {
  dir.write("w.wld", std::string(65536, '\x21') + std::string(100, '\x55'));
  ASSERT_EQ(read_world_map(name()).kind, LoadStatus::kOk);
  EXPECT_EQ(world.world_map[65535], 0x21);
  EXPECT_EQ(world.world_map[0], 0x21);
}

TEST_F(WorldMapFile, CellsBeyondAShortFileAreTerrainZero) {
  // The fill proves that the read itself clears the cells past byte 999.
  std::memset(world.world_map, 0x55, sizeof world.world_map);
  dir.write("w.wld", std::string(1000, '\x28'));
  ASSERT_EQ(read_world_map(name()).kind, LoadStatus::kOk);
  EXPECT_EQ(world.world_map[999], 0x28);
  for (int cell = 1000; cell < 65536; ++cell) ASSERT_EQ(world.world_map[cell], 0) << cell;
}

// Mode -5 copies "ds.sav" through the map's storage before the map is loaded.
TEST_F(WorldMapFile, CellsBeyondAShortFileAreTerrainZeroAfterTheRestore) {
  dir.write("ds.sav", std::string(65536, '\x77'));
  // The source is the second path, the only one that exists here. The map serves as the copy
  // buffer and is left full of 0x77, which the short load must then clear from cell 100 on.
  copy_file(dir.file("ds.wld"), dir.file("ds.sav"), world.world_map);
  ASSERT_EQ(world.world_map[100], 0x77);
  dir.write("w.wld", std::string(100, '\x28'));
  ASSERT_EQ(read_world_map(name()).kind, LoadStatus::kOk);
  EXPECT_EQ(world.world_map[99], 0x28);
  for (int cell = 100; cell < 65536; ++cell) ASSERT_EQ(world.world_map[cell], 0) << cell;
}

TEST_F(WorldMapFile, MissingFileIsNotFound) {
  EXPECT_EQ(read_world_map(name()).kind, LoadStatus::kNotFound);
  // A directory of that name gives the same answer as no file at all.
  dir.make_directory("w.wld");
  EXPECT_EQ(read_world_map(name()).kind, LoadStatus::kNotFound);
}

}  // namespace
