#include "platform/frame/font_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::optional<std::vector<std::uint8_t>> ReadFontBytes(const std::string& path,
                                                       std::string& error) {
  // O_NONBLOCK: a FIFO must not wait for a writer; only a regular file is a font.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = path + ": cannot open (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = path + ": not a regular file";
    return std::nullopt;
  }
  // gzread passes files that are not gzipped through unchanged.
  gzFile file = gzdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    error = path + ": cannot open";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  // Console fonts are a few kilobytes, the PC's TrueType ones some 70; past
  // 1 MiB it is not a character set.
  constexpr std::size_t kLimit = 1 << 20;
  std::uint8_t chunk[8192];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0 && bytes.size() <= kLimit) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool failed = got < 0;
  gzclose(file);
  if (failed || bytes.size() > kLimit) {
    error = path + (failed ? ": damaged or unreadable" : ": too large for a font");
    return std::nullopt;
  }
  return bytes;
}

}  // namespace platform
