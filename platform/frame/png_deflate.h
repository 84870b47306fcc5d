// The zlib stream of a PNG's scan lines, compressed on the calling thread:
// by libdeflate or by zlib, as a measurement of the picture chooses.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

enum class Deflater { kLibdeflate, kZlib };

// Which compressor suits `lines`: libdeflate where a quick deflate of the
// first samples shows dense art, zlib's long search where it shows runs.
Deflater DeflaterFor(std::span<const std::uint8_t> lines);

// `lines` (each with its filter byte) as one zlib stream in `zlib`, by the
// compressor DeflaterFor chooses; false if neither can. No thread besides the
// caller's: in --each the workers are the callers.
bool DeflateScanLines(std::span<const std::uint8_t> lines, std::vector<std::uint8_t>& zlib);

// One compressor alone, for tests and benchmarks.
bool DeflateWith(Deflater deflater, std::span<const std::uint8_t> lines,
                 std::vector<std::uint8_t>& zlib);

}  // namespace platform
