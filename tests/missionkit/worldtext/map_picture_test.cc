// The map picture: its pixels are the map bytes by their colours, whatever
// way a PNG stores them; what cannot be read by colour is refused with the
// reason; its palette is render's terrain with a colour of its own for each
// tile code.
#include "missionkit/worldtext/map_picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <set>
#include <string>
#include <vector>

#include "map_pictures.h"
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

const MapColours kPalette = map_palette();

Result<std::vector<uint8_t>> read(const std::string& picture) {
  return read_map_picture(picture, "map.png", kPalette);
}

std::string refusal(const std::string& picture) {
  const Result<std::vector<uint8_t>> read_back = read(picture);
  return read_back.ok() ? "accepted" : read_back.failure().message;
}

// Whatever palette, order of colours or colour type an editor saves the
// picture with, each pixel's colour is its cell's byte.
TEST(MapPicture, ItsPixelsAreTheMapBytesByTheirColours) {
  const std::vector<uint8_t> cells = every_byte();
  const struct {
    const char* name;
    std::string picture;
  } pictures[] = {
      {"as exported", map_picture(cells, "test").value()},
      {"palette reversed", resaved_picture(cells, kPalette, Resave::kReversedPalette)},
      {"only the colours used, interlaced", resaved_picture(cells, kPalette, Resave::kUsedColours)},
      {"RGB", resaved_picture(cells, kPalette, Resave::kRgb)},
      {"RGBA", resaved_picture(cells, kPalette, Resave::kRgba)},
  };
  for (const auto& [name, picture] : pictures) {
    const Result<std::vector<uint8_t>> read_back = read(picture);
    ASSERT_TRUE(read_back.ok()) << name << ": " << read_back.failure().message;
    EXPECT_EQ(read_back.value(), cells) << name;
  }
  // A palette of the YAML's reads a picture recoloured to it.
  MapColours recoloured = kPalette;
  recoloured[7] = Rgb{1, 2, 3};
  const Result<std::vector<uint8_t>> read_back =
      read_map_picture(resaved_picture(cells, recoloured, Resave::kRgb), "map.png", recoloured);
  ASSERT_TRUE(read_back.ok()) << read_back.failure().message;
  EXPECT_EQ(read_back.value(), cells);
}

TEST(MapPicture, WhatCannotBeReadByColourIsRefusedWithTheReason) {
  const std::vector<uint8_t> cells(kMapCells, 40);
  std::vector<Rgb> off_palette(kMapCells, kPalette[40]);
  off_palette[2 * 256 + 3].red = static_cast<uint8_t>(kPalette[40].red + 1);
  std::string huge = map_picture(cells, "test").value();
  huge.replace(16, 8, std::string("\0\0\xEA\x60\0\0\xEA\x60", 8));  // 60000 x 60000
  EXPECT_EQ(refusal(resaved_picture(cells, kPalette, Resave::kGrey)),
            "map.png: a greyscale picture: the map's bytes are told apart by colour, which grey "
            "cannot hold; save it in colour (indexed, RGB or RGBA)");
  EXPECT_EQ(refusal(rgb_picture(off_palette)),
            "map.png: pixel (3, 2) is " + colour_text(off_palette[2 * 256 + 3]) +
                ", the colour of no byte in the YAML's palette; the nearest is byte 40 (" +
                colour_text(kPalette[40]) + ")");
  EXPECT_EQ(refusal(huge),
            "map.png: the map picture must be 256 x 256 pixels; it is 60000 x 60000");
  EXPECT_EQ(refusal("GIF89a"), "map.png: not a PNG file");
  // libpng would take the memory a chunk announces before reading it.
  std::string announcing = map_picture(cells, "test").value();
  announcing.insert(33, std::string("\x07\0\0\x0EtEXt", 8));  // 117 MB after the header
  EXPECT_EQ(refusal(announcing),
            "map.png: not a readable PNG: a chunk runs past the end of the file");
}

// A chunk of text that would inflate to 20 MB is passed over: reading the
// picture takes no more memory than a picture needs.
TEST(MapPicture, AChunkThatInflatesBeyondThePicturesLimitIsNotInflated) {
  std::string text(20 << 20, 'a');
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, kMapSide, kMapSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::string key = "Comment";
  png_text chunk{};
  chunk.compression = PNG_TEXT_COMPRESSION_zTXt;
  chunk.key = key.data();
  chunk.text = text.data();
  png_set_text(png, info, &chunk, 1);
  std::vector<uint8_t> pixels(kMapSide * 3 * kMapSide);
  for (int i = 0; i < kMapCells; ++i) {
    pixels[i * 3] = kPalette[5].red, pixels[i * 3 + 1] = kPalette[5].green,
               pixels[i * 3 + 2] = kPalette[5].blue;
  }
  std::vector<png_bytep> rows(kMapSide);
  for (int y = 0; y < kMapSide; ++y) rows[y] = pixels.data() + y * kMapSide * 3;
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  ASSERT_LT(out.size(), kMapPictureLimit);
  const Result<std::vector<uint8_t>> read_back = read(out);
  ASSERT_TRUE(read_back.ok()) << read_back.failure().message;
  EXPECT_EQ(read_back.value(), std::vector<uint8_t>(kMapCells, 5));
}

TEST(MapPicture, ThePaletteIsRendersTerrainAndADistinctColourPerTileCode) {
  const MapColours palette = map_palette();
  EXPECT_EQ(colour_text(palette[0]), terrain_colour(0));  // water in sample worlds
  EXPECT_EQ(colour_text(palette[5]), terrain_colour(5));
  std::set<std::string> colours;
  for (const Rgb& colour : palette) colours.insert(colour_text(colour));
  EXPECT_EQ(colours.size(), 256u);
}

}  // namespace

}  // namespace kit

}  // namespace mg
