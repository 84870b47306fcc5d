#include "platform/frame/frame_png.h"

#include <png.h>
#include <zlib.h>

#include <unordered_map>
#include <vector>

namespace platform {
namespace {

void RaiseError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// The frame as PNG samples: one palette index a pixel where the frame has
// at most 256 colours (a text screen has 16 at most), which is a third of
// the bytes to compress; red, green and blue otherwise.
struct Samples {
  std::vector<png_color> palette;  // empty: RGB
  std::vector<png_byte> bytes;
  std::size_t bytesPerRow = 0;
};

Samples ToSamples(const Frame& frame) {
  Samples samples;
  std::unordered_map<std::uint32_t, png_byte> index;
  samples.bytes.reserve(frame.pixels.size());
  std::uint32_t last = 0;
  png_byte lastIndex = 0;
  for (const std::uint32_t pixel : frame.pixels) {
    // Runs of one colour are the rule: look up only where the colour changes.
    if (!samples.bytes.empty() && pixel == last) {
      samples.bytes.push_back(lastIndex);
      continue;
    }
    auto [place, added] = index.try_emplace(pixel, static_cast<png_byte>(index.size()));
    if (added && index.size() > 256) {
      samples.palette.clear();
      break;
    }
    if (added) {
      samples.palette.push_back({static_cast<png_byte>(pixel >> 16),
                                 static_cast<png_byte>(pixel >> 8), static_cast<png_byte>(pixel)});
    }
    samples.bytes.push_back(place->second);
    last = pixel;
    lastIndex = place->second;
  }
  if (samples.bytes.size() == frame.pixels.size()) {
    samples.bytesPerRow = std::size_t(frame.width);
    return samples;
  }
  samples.bytes.resize(frame.pixels.size() * 3);
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    const std::uint32_t pixel = frame.pixels[i];
    samples.bytes[3 * i] = static_cast<png_byte>(pixel >> 16);
    samples.bytes[3 * i + 1] = static_cast<png_byte>(pixel >> 8);
    samples.bytes[3 * i + 2] = static_cast<png_byte>(pixel);
  }
  samples.bytesPerRow = std::size_t(frame.width) * 3;
  return samples;
}

void WriteToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

void FlushNothing(png_structp) {}

std::vector<png_bytep> RowsOf(Samples& samples, int height) {
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = samples.bytes.data() + y * samples.bytesPerRow;
  }
  return rows;
}

// Kept free of C++ objects with destructors: libpng leaves by longjmp.
bool Encode(png_voidp target, png_rw_ptr write, int level, const Frame& frame,
            const Samples& samples, const std::vector<png_bytep>& rows, std::string& error) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, &RaiseError, &IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, target, write, &FlushNothing);
  png_set_compression_level(png, level);
  const bool indexed = !samples.palette.empty();
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_set_PLTE(png, info, samples.palette.data(), static_cast<int>(samples.palette.size()));
  }
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string PngBytes(const Frame& frame, int level) {
  Samples samples = ToSamples(frame);
  const std::vector<png_bytep> rows = RowsOf(samples, frame.height);
  std::string bytes;
  std::string error;
  if (!Encode(&bytes, &WriteToString, level, frame, samples, rows, error)) return {};
  return bytes;
}

}  // namespace platform
