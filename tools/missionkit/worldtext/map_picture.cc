/*
 * Encodes the map cells as a palette PNG in memory and decodes such a PNG again, using libpng with
 * callbacks that append to or copy from a string. map_picture and read_map_picture own the C++
 * objects and the libpng structs, while write_png and read_png hold the setjmp and make the calls
 * that may jump back to it. One PngContext serves as error pointer and I/O pointer, so it has to
 * outlive the structs. A libpng error leaves its message there and comes back as false, which
 * becomes a Failure.
 */
#include "missionkit/worldtext/map_picture.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "missionkit/worldtext/map_palette.h"
#include "model/units.h"

namespace mg {

namespace kit {

namespace {

// libpng reports an error by a long jump back to the setjmp of the function
// that called it; only plain data lives in those functions, so nothing is
// skipped that a destructor should have done.
struct PngContext {
  char error[200] = "";
  const std::string* input = nullptr;
  // Count of input bytes already handed to libpng; it never exceeds the input's size.
  size_t read_at = 0;
  std::string* output = nullptr;
};

// libpng requires that an error handler does not return. The message is copied first, cut to fit
// the buffer, because the jump abandons the frames it came from.
[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
  std::snprintf(context->error, sizeof context->error, "%s", message);
  png_longjmp(png, 1);
}

// Without a handler libpng would print its warnings to standard error.
void on_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep data, size_t size) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  // Subtracting cannot wrap, as read_at stays within the input, whereas read_at + size could
  // overflow. png_error does not return, so the copy below runs only when enough bytes are left.
  if (context->input->size() - context->read_at < size) png_error(png, "the file ends early");
  std::memcpy(data, context->input->data() + context->read_at, size);
  context->read_at += size;
}

void write_bytes(png_structp png, png_bytep data, size_t size) {
  static_cast<PngContext*>(png_get_io_ptr(png))
      ->output->append(reinterpret_cast<char*>(data), size);
}

// Given a null flush, libpng would use its own, which takes the I/O pointer for a FILE.
void flush(png_structp) {}

// The rows of the map, top row first.
std::vector<png_bytep> row_pointers(uint8_t* cells) {
  // The pointers refer into cells, which must stay alive and keep its size while they are used.
  // Cell (x, y) is byte y * kMapSide + x.
  std::vector<png_bytep> rows(kMapSide);
  for (int y = 0; y < kMapSide; ++y) rows[y] = cells + y * kMapSide;
  return rows;
}

bool write_png(png_structp png, png_infop info, png_bytep* rows, const png_color* palette,
               png_text* text) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, png_get_error_ptr(png), write_bytes, flush);
  png_set_IHDR(png, info, kMapSide, kMapSide, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_set_text(png, info, text, 1);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

// Fills what with the shape of a picture that is not a map, or reads it.
bool read_png(png_structp png, png_infop info, png_bytep* rows, char* what, size_t what_size) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, png_get_error_ptr(png), read_bytes);
  // Indices past the palette are map bytes all the same.
  png_set_check_for_invalid_index(png, 0);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  // This test must come before the pixels are read: the rows have room for kMapSide rows of one
  // byte per pixel, and a larger picture would be written past their end.
  if (width != kMapSide || height != kMapSide || depth != 8 || type != PNG_COLOR_TYPE_PALETTE) {
    std::snprintf(what, what_size, "%u x %u pixels, %d bits, %s", width, height, depth,
                  type == PNG_COLOR_TYPE_PALETTE ? "indexed" : "not indexed");
    return false;
  }
  // An interlaced picture passes the shape test too; this has to precede png_read_update_info for
  // it to come out as whole rows.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_read_image(png, rows);
  // Reading on to the end chunk makes a file that is cut off after its pixels fail as well.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

Result<std::string> map_picture(const std::vector<uint8_t>& cells, const std::string& software) {
  std::string out;
  PngContext context;
  context.output = &out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return Failure{"no memory to write the map picture", KeyWait::kNo, 1};
  }
  // libpng takes pointers to mutable rows, hence the copy. The row pointers span the whole map, so
  // cells must hold kMapSide * kMapSide bytes.
  std::vector<uint8_t> copy = cells;
  std::vector<png_bytep> rows = row_pointers(copy.data());
  png_color palette[256];
  const std::array<Rgb, 256> colours = map_palette();
  for (int i = 0; i < 256; ++i) palette[i] = {colours[i].red, colours[i].green, colours[i].blue};
  std::string key = "Software", value = software;
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = key.data();
  text.text = value.data();
  const bool written = write_png(png, info, rows.data(), palette, &text);
  png_destroy_write_struct(&png, &info);
  if (!written) return Failure{std::string("the map picture: ") + context.error, KeyWait::kNo, 1};
  return out;
}

Result<std::vector<uint8_t>> read_map_picture(const std::string& bytes, const std::string& name) {
  PngContext context;
  context.input = &bytes;
  // The length is tested first because png_sig_cmp looks at eight bytes. Nothing is consumed here:
  // read_at is still 0, and libpng reads the signature again itself.
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    return Failure{name + ": not a PNG file", KeyWait::kNo, 1};
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Failure{name + ": no memory to read the picture", KeyWait::kNo, 1};
  }
  std::vector<uint8_t> cells(kMapCells, 0);
  std::vector<png_bytep> rows = row_pointers(cells.data());
  char shape[120] = "";
  const bool read = read_png(png, info, rows.data(), shape, sizeof shape);
  png_destroy_read_struct(&png, &info, nullptr);
  // Tested before read, since read_png also returns false for a wrong shape, and then there is no
  // libpng message to show.
  if (shape[0] != '\0') {
    return Failure{
        name + ": the map picture must be 256 x 256 pixels, 8 bits, indexed; it is " + shape,
        KeyWait::kNo, 1};
  }
  if (!read) return Failure{name + ": not a readable PNG: " + context.error, KeyWait::kNo, 1};
  return cells;
}

}  // namespace kit

}  // namespace mg
