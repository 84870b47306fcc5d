// The zlib stream of a PNG's scan lines, compressed on the calling thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// `lines` (at most 1 GiB), each `lineBytes` long with its filter byte, as one
// zlib stream in `zlib`; `pixelBytes` is what a pixel takes (3 for RGB, 1 for
// samples of a byte or less). No thread besides the caller's: in --each the
// workers are the callers, one picture each.
void DeflateScanLines(std::span<const std::uint8_t> lines, std::size_t lineBytes,
                      std::vector<std::uint8_t>& zlib, std::size_t pixelBytes = 1);

// Scan lines made as the compressor asks for them, so that a picture's
// samples need not be in memory at once (the compressor keeps its 32 KiB
// window and a band after it).
class ScanLineSource {
 public:
  virtual ~ScanLineSource() = default;
  // Bytes [from, from + count) of the lines into `out`: mostly the next ones
  // in order, but any range may be asked for again.
  virtual void Read(std::size_t from, std::size_t count, std::uint8_t* out) = 0;
};

// The `size` bytes (at most 1 GiB) of `lines` as one zlib stream, the same
// stream as the lines in memory would make.
void DeflateScanLines(ScanLineSource& lines, std::size_t size, std::size_t lineBytes,
                      std::vector<std::uint8_t>& zlib, std::size_t pixelBytes = 1);

}  // namespace platform
