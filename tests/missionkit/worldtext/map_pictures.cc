/*
 * Builds PNG files in memory, returned as strings, from 65536 map cells or pixels given row by
 * row. Indexed pictures go through libpng's low-level writer, which lets the palette order and
 * interlacing be chosen; RGB, RGBA and grey ones go through its simplified writer. The side is
 * fixed at 256 and the vectors are read without a length check, so callers must pass full-sized
 * input.
 */
#include "map_pictures.h"

#include <png.h>

#include <algorithm>
#include <map>

namespace mg {

namespace kit {

namespace {

constexpr int kSide = 256;

// libpng calls this once for each piece of the file, so it appends; the io pointer is the string
// given to png_set_write_fn.
void append(png_structp png, png_bytep data, size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

// Every index must be below colours.size(), and a palette of 8-bit indices holds at most 256
// colours.
std::string indexed_png(const std::vector<uint8_t>& indices, const std::vector<Rgb>& colours,
                        bool interlaced) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, append, nullptr);
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_PALETTE,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const Rgb& c : colours) palette.push_back({c.red, c.green, c.blue});
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // png_set_rows wants pointers to mutable bytes, hence the copy; rows points into it, so both
  // must outlive png_write_png.
  std::vector<uint8_t> copy = indices;
  std::vector<png_bytep> rows(kSide);
  for (int y = 0; y < kSide; ++y) rows[y] = copy.data() + y * kSide;
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// By libpng's simplified writer, pixels in the format's channels.
std::string simple_png(const std::vector<uint8_t>& pixels, uint32_t format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSide;
  image.height = kSide;
  image.format = format;
  png_alloc_size_t size = 0;
  // With no buffer, this call only works out the size; the second one writes. Row stride 0 means
  // the rows are packed without padding.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
  return bytes;
}

}  // namespace

std::string resaved_picture(const std::vector<uint8_t>& cells, const MapColours& palette,
                            Resave how) {
  switch (how) {
    case Resave::kReversedPalette: {
      std::vector<Rgb> colours(palette.rbegin(), palette.rend());
      std::vector<uint8_t> indices = cells;
      // Byte 40 becomes index 215, where the reversed palette holds the colour of 40, so each
      // pixel looks as before.
      for (uint8_t& index : indices) index = static_cast<uint8_t>(255 - index);
      return indexed_png(indices, colours, false);
    }
    case Resave::kUsedColours: {
      std::vector<int> used(cells.begin(), cells.end());
      std::sort(used.begin(), used.end());
      // unique drops only neighbouring duplicates, so the sort must come first.
      used.erase(std::unique(used.begin(), used.end()), used.end());
      const auto brightness = [&palette](int b) {
        return palette[b].red + palette[b].green + palette[b].blue;
      };
      // Stable, so bytes of equal brightness stay in ascending order and the palette is the same
      // on each run.
      std::stable_sort(used.begin(), used.end(),
                       [&](int a, int b) { return brightness(a) < brightness(b); });
      std::map<int, uint8_t> index_of;
      std::vector<Rgb> colours;
      for (int b : used) {
        index_of[b] = static_cast<uint8_t>(colours.size());
        colours.push_back(palette[b]);
      }
      std::vector<uint8_t> indices;
      // used was built from these same cells, so every lookup finds an entry and none is inserted
      // as 0.
      for (uint8_t cell : cells) indices.push_back(index_of[cell]);
      return indexed_png(indices, colours, true);
    }
    case Resave::kRgb:
    case Resave::kRgba: {
      const bool alpha = how == Resave::kRgba;
      std::vector<uint8_t> pixels;
      for (uint8_t cell : cells) {
        pixels.insert(pixels.end(), {palette[cell].red, palette[cell].green, palette[cell].blue});
        // One partial alpha for all pixels: the colour channels stay those of the palette.
        if (alpha) pixels.push_back(200);
      }
      return simple_png(pixels, alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB);
    }
    case Resave::kGrey:
      break;
  }
  // Grey takes the green channel alone, so palette colours with equal green become one shade.
  std::vector<uint8_t> grey;
  for (uint8_t cell : cells) grey.push_back(palette[cell].green);
  return simple_png(grey, PNG_FORMAT_GRAY);
}

std::string rgb_picture(const std::vector<Rgb>& pixels) {
  std::vector<uint8_t> bytes;
  for (const Rgb& c : pixels) bytes.insert(bytes.end(), {c.red, c.green, c.blue});
  return simple_png(bytes, PNG_FORMAT_RGB);
}

}  // namespace kit

}  // namespace mg
