#include "missionkit/worldtext/map_picture.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <unordered_map>

#include "missionkit/kit/failures.h"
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

// The rows of the map, top row first, of pixel_bytes a pixel.
std::vector<png_bytep> row_pointers(uint8_t* pixels, int pixel_bytes = 1) {
  std::vector<png_bytep> rows(kMapSide);
  for (int y = 0; y < kMapSide; ++y) rows[y] = pixels + y * kMapSide * pixel_bytes;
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

constexpr int kRgbBytes = 3;
// The most a chunk of text or a colour profile may take once inflated; one
// beyond it is passed over with a warning, as it tells nothing of the map.
constexpr size_t kChunkLimit = 1 << 20;

// Reads the pixels as 8-bit RGB, whatever the picture's depth and colour
// type, into rows of kMapSide * kRgbBytes bytes.
bool read_rgb(png_structp png, png_infop info, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, png_get_error_ptr(png), read_bytes);
  // A picture whose header passed holds no larger image, and no chunk of
  // text or profile inflates beyond its limit.
  png_set_user_limits(png, kMapSide, kMapSide);
  png_set_chunk_malloc_max(png, kChunkLimit);
  png_read_info(png, info);
  png_set_palette_to_rgb(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_packing(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != kMapSide * kRgbBytes) png_error(png, "not 8-bit RGB rows");
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

uint32_t packed(Rgb colour) {
  return static_cast<uint32_t>(colour.red) << 16 | colour.green << 8 | colour.blue;
}

// The byte whose colour is nearest, by the sum of squared differences.
int nearest_byte(Rgb colour, const MapColours& palette) {
  int best = 0;
  long best_distance = -1;
  for (int b = 0; b < 256; ++b) {
    const long dr = colour.red - palette[b].red, dg = colour.green - palette[b].green,
               db = colour.blue - palette[b].blue;
    const long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) best = b, best_distance = distance;
  }
  return best;
}

uint32_t big_endian(const std::string& bytes, size_t at) {
  const auto byte = [&bytes, at](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Whether every chunk lies inside the file: libpng takes the memory a
// chunk's length announces before it reads the chunk.
bool chunks_inside(const std::string& bytes) {
  constexpr size_t kChunkFrame = 12;  // length, type, CRC
  for (size_t at = 8; at + kChunkFrame <= bytes.size();) {
    const size_t length = big_endian(bytes, at);
    if (length > bytes.size() - at - kChunkFrame) return false;
    if (bytes.compare(at + 4, 4, "IEND") == 0) return true;
    at += kChunkFrame + length;
  }
  return false;
}

// The shape the header gives, when it is not a map picture in colour; read
// from the bytes themselves, before libpng inflates anything.
std::string shape_problem(const std::string& bytes) {
  constexpr size_t kHeaderEnd = 8 + 8 + 13;
  if (bytes.size() < kHeaderEnd || bytes.compare(12, 4, "IHDR") != 0) {
    return "its first chunk is not a PNG header";
  }
  const uint32_t width = big_endian(bytes, 16), height = big_endian(bytes, 20);
  const int type = static_cast<unsigned char>(bytes[25]);
  if (width != kMapSide || height != kMapSide) {
    return "the map picture must be 256 x 256 pixels; it is " + std::to_string(width) + " x " +
           std::to_string(height);
  }
  if ((type & PNG_COLOR_MASK_COLOR) == 0) {
    return "a greyscale picture: the map's bytes are told apart by colour, which grey cannot "
           "hold; save it in colour (indexed, RGB or RGBA)";
  }
  if (!chunks_inside(bytes)) return "not a readable PNG: a chunk runs past the end of the file";
  return "";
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
    return work_failure("no memory to write the map picture");
  }
  std::vector<uint8_t> copy = cells;
  std::vector<png_bytep> rows = row_pointers(copy.data());
  png_color palette[256];
  const MapColours colours = map_palette();
  for (int i = 0; i < 256; ++i) palette[i] = {colours[i].red, colours[i].green, colours[i].blue};
  std::string key = "Software", value = software;
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = key.data();
  text.text = value.data();
  const bool written = write_png(png, info, rows.data(), palette, &text);
  png_destroy_write_struct(&png, &info);
  if (!written) return work_failure(std::string("the map picture: ") + context.error);
  return out;
}

Result<std::vector<uint8_t>> read_map_picture(const std::string& bytes, const std::string& name,
                                              const MapColours& palette) {
  PngContext context;
  context.input = &bytes;
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    return whole_line_failure(name, name + ": not a PNG file");
  }
  if (const std::string problem = shape_problem(bytes); !problem.empty()) {
    return whole_line_failure(name, name + ": " + problem);
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return whole_line_failure(name, name + ": no memory to read the picture");
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(kMapCells) * kRgbBytes, 0);
  std::vector<png_bytep> rows = row_pointers(pixels.data(), kRgbBytes);
  const bool read = read_rgb(png, info, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) return whole_line_failure(name, name + ": not a readable PNG: " + context.error);
  std::unordered_map<uint32_t, uint8_t> byte_of;
  for (int b = 0; b < 256; ++b) byte_of.emplace(packed(palette[b]), static_cast<uint8_t>(b));
  std::vector<uint8_t> cells(kMapCells, 0);
  for (int cell = 0; cell < kMapCells; ++cell) {
    const uint8_t* p = pixels.data() + cell * kRgbBytes;
    const Rgb colour{p[0], p[1], p[2]};
    const auto found = byte_of.find(packed(colour));
    if (found == byte_of.end()) {
      const int nearest = nearest_byte(colour, palette);
      return whole_line_failure(
          name, name + ": pixel (" + std::to_string(cell % kMapSide) + ", " +
                    std::to_string(cell / kMapSide) + ") is " + colour_text(colour) +
                    ", the colour of no byte in the YAML's palette; the nearest is byte " +
                    std::to_string(nearest) + " (" + colour_text(palette[nearest]) + ")");
    }
    cells[cell] = found->second;
  }
  return cells;
}

}  // namespace kit

}  // namespace mg
