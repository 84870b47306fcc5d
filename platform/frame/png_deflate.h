// The zlib stream of a PNG's scan lines, compressed on the calling thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// `lines` (at most 1 GiB), each `lineBytes` long with its filter byte, as one
// zlib stream in `zlib`. No thread besides the caller's: in --each the
// workers are the callers, one picture each.
void DeflateScanLines(std::span<const std::uint8_t> lines, std::size_t lineBytes,
                      std::vector<std::uint8_t>& zlib);

}  // namespace platform
