// libFuzzer harness of the PNG compressor. The first byte sets the line
// length (1-256), the rest are the scan lines; zlib inflates what is made back
// to the very bytes, its check value included, and the stream never grows
// much past the bytes themselves.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/frame/png_deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t lineBytes = std::size_t{data[0]} + 1;
  const std::span<const std::uint8_t> lines(data + 1, size - 1);
  std::vector<std::uint8_t> zlib;
  platform::DeflateScanLines(lines, lineBytes, zlib);
  fuzz::Check(zlib.size() <= lines.size() + lines.size() / 1000 + 64,
              "no larger than stored bytes");
  std::vector<std::uint8_t> back(lines.size() + 1);
  uLongf length = static_cast<uLongf>(back.size());
  fuzz::Check(
      uncompress(back.data(), &length, zlib.data(), static_cast<uLong>(zlib.size())) == Z_OK,
      "inflates");
  fuzz::Check(length == lines.size() && std::memcmp(back.data(), lines.data(), length) == 0,
              "inflates to the lines");
  return 0;
}
