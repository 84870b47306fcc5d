// The zlib stream of a PNG's scan lines, compressed on the calling thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// `lines` (each with its filter byte) as one zlib stream in `zlib`; false if
// zlib cannot. No thread besides the caller's: in --each the workers are the
// callers, one picture each.
bool DeflateScanLines(std::span<const std::uint8_t> lines, std::vector<std::uint8_t>& zlib);

}  // namespace platform
