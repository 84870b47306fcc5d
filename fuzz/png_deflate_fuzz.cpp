// libFuzzer harness of the PNG compressor. The first byte sets the line
// length (1-256) and, by its top bit, whether a pixel is three bytes; the
// rest are the scan lines. zlib inflates what is made back to the very bytes,
// its check value included; the stream never grows much past the bytes
// themselves; and lines read as the compressor asks make the same stream as
// lines in memory.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/frame/png_deflate.h"

namespace {

class Served final : public platform::ScanLineSource {
 public:
  explicit Served(std::span<const std::uint8_t> lines) : lines_(lines) {}
  void Read(std::size_t from, std::size_t count, std::uint8_t* out) override {
    fuzz::Check(from + count <= lines_.size(), "reads within the lines");
    std::copy_n(lines_.begin() + static_cast<long>(from), count, out);
  }

 private:
  std::span<const std::uint8_t> lines_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t lineBytes = std::size_t{data[0]} + 1;
  const std::size_t pixelBytes = data[0] & 0x80 ? 3 : 1;
  const std::span<const std::uint8_t> lines(data + 1, size - 1);
  std::vector<std::uint8_t> zlib;
  platform::DeflateScanLines(lines, lineBytes, zlib, pixelBytes);
  fuzz::Check(zlib.size() <= lines.size() + lines.size() / 1000 + 64,
              "no larger than stored bytes");
  std::vector<std::uint8_t> back(lines.size() + 1);
  uLongf length = static_cast<uLongf>(back.size());
  fuzz::Check(
      uncompress(back.data(), &length, zlib.data(), static_cast<uLong>(zlib.size())) == Z_OK,
      "inflates");
  fuzz::Check(length == lines.size() && std::memcmp(back.data(), lines.data(), length) == 0,
              "inflates to the lines");
  Served served(lines);
  std::vector<std::uint8_t> again;
  platform::DeflateScanLines(served, lines.size(), lineBytes, again, pixelBytes);
  fuzz::Check(again == zlib, "the same stream from lines read as asked");
  return 0;
}
