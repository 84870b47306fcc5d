// A font file's bytes: only a regular file (a FIFO or a device would hang or
// never end), gunzipped where it is gzipped, at most 1 MiB.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// On failure `error` names the file and says why.
std::optional<std::vector<std::uint8_t>> ReadFontBytes(const std::string& path, std::string& error);

}  // namespace platform
