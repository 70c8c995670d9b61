// The map picture: its pixels are the map bytes whatever way a PNG stores
// them, and its palette is render's terrain with a colour of its own for
// each tile code.
#include "missionkit/worldtext/map_picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <set>
#include <string>
#include <vector>

#include "missionkit/picture/svg_layers.h"
#include "missionkit/worldtext/map_palette.h"
#include "model/units.h"

namespace mg {

namespace kit {

namespace {

std::vector<uint8_t> every_byte() {
  std::vector<uint8_t> cells(kMapCells);
  for (int i = 0; i < kMapCells; ++i) cells[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return cells;
}

// An indexed PNG as an image editor may save it: interlaced, with a palette
// of only 16 colours although the pixels use every index.
std::string interlaced_png(const std::vector<uint8_t>& cells) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, kMapSide, kMapSide, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_ADAM7,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_check_for_invalid_index(png, 0);
  png_color palette[16] = {};
  png_set_PLTE(png, info, palette, 16);
  std::vector<png_bytep> rows(kMapSide);
  std::vector<uint8_t> copy = cells;
  for (int y = 0; y < kMapSide; ++y) rows[y] = copy.data() + y * kMapSide;
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(MapPicture, ItsPixelsAreTheMapBytes) {
  const std::vector<uint8_t> cells = every_byte();
  Result<std::vector<uint8_t>> read =
      read_map_picture(map_picture(cells, "test").value(), "map.png");
  ASSERT_TRUE(read.ok()) << read.failure().message;
  EXPECT_EQ(read.value(), cells);
  Result<std::vector<uint8_t>> edited = read_map_picture(interlaced_png(cells), "map.png");
  ASSERT_TRUE(edited.ok()) << edited.failure().message;
  EXPECT_EQ(edited.value(), cells);
}

TEST(MapPicture, ThePaletteIsRendersTerrainAndADistinctColourPerTileCode) {
  const std::array<Rgb, 256> palette = map_palette();
  EXPECT_EQ(colour_text(palette[0]), terrain_colour(0));  // water in sample worlds
  EXPECT_EQ(colour_text(palette[5]), terrain_colour(5));
  std::set<std::string> colours;
  for (const Rgb& colour : palette) colours.insert(colour_text(colour));
  EXPECT_EQ(colours.size(), 256u);
}

}  // namespace

}  // namespace kit

}  // namespace mg
