// libFuzzer harness of the crunched-image decoder. Bytes 0-1 give the size
// of the cell memory (any, odd ones too), the rest is the image. Decoding
// writes nothing past that memory (nor half a cell into an odd last byte),
// and what it writes there is what a large enough memory gets in the same
// cells.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "viewer/crunched.h"

namespace {

constexpr std::uint8_t kMarker = 0xC3;
constexpr std::size_t kGuard = 64;
// 65535 bytes of lines 160 bytes apart, and a run of 256 after the last.
constexpr std::size_t kLargeBytes = 65536 * 160 + 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size - 2 > 0xFFFF) return 0;
  const std::size_t memoryBytes = std::size_t{data[0]} | std::size_t{data[1]} << 8;
  const std::uint8_t* image = data + 2;
  const auto length = static_cast<std::uint16_t>(size - 2);

  const std::size_t wholeCells = memoryBytes & ~std::size_t{1};

  std::vector<std::uint8_t> small(memoryBytes + kGuard, kMarker);
  viewer::DecodeCrunchedImage(image, length, small.data(), memoryBytes);
  for (std::size_t i = wholeCells; i < small.size(); ++i) {
    fuzz::Check(small[i] == kMarker, "nothing written past the memory's whole cells");
  }

  static std::vector<std::uint8_t> large(kLargeBytes);
  std::fill(large.begin(), large.begin() + wholeCells, kMarker);
  viewer::DecodeCrunchedImage(image, length, large.data(), kLargeBytes);
  fuzz::Check(std::equal(small.begin(), small.begin() + wholeCells, large.begin()),
              "a small memory holds the same cells as a large one");
  return 0;
}
