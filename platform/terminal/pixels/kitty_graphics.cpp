#include "platform/terminal/pixels/kitty_graphics.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/frame/frame_png.h"

namespace platform {
namespace {

constexpr std::string_view kStart = "\x1b_G";
constexpr std::string_view kEnd = "\x1b\\";
constexpr std::size_t kChunk = 4096;  // the most base64 bytes one command carries
// Fast deflate: a fade sends a picture every frame.
constexpr int kPngLevel = 3;

// The terminal removes a temporary file only where its path says what it is.
constexpr std::string_view kNameMark = "tty-graphics-protocol";

std::string SharedName() {
  static std::atomic<unsigned> serial{0};
  return "/dadodezi-" + std::string(kNameMark) + "-" + std::to_string(getpid()) + "-" +
         std::to_string(serial++);
}

std::string Rgb(const Frame& picture) {
  std::string rgb(picture.pixels.size() * 3, '\0');
  char* out = rgb.data();
  for (const std::uint32_t pixel : picture.pixels) {
    *out++ = static_cast<char>(pixel >> 16);
    *out++ = static_cast<char>(pixel >> 8);
    *out++ = static_cast<char>(pixel);
  }
  return rgb;
}

bool WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Where glibc keeps the POSIX shared memory objects, as files: removing one
// there is shm_unlink, and a plain unlink() is safe in a signal handler.
constexpr std::string_view kSharedMemoryDirectory = "/dev/shm";

// A new POSIX shared memory object holding `bytes`; its name, or empty.
std::string ShareBytes(std::string_view bytes) {
  const std::string name = SharedName();
  const int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
  if (fd < 0) return {};
  bool written = ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  if (written && !bytes.empty()) {
    void* memory = mmap(nullptr, bytes.size(), PROT_WRITE, MAP_SHARED, fd, 0);
    written = memory != MAP_FAILED;
    if (written) {
      std::memcpy(memory, bytes.data(), bytes.size());
      munmap(memory, bytes.size());
    }
  }
  close(fd);
  if (!written) {
    shm_unlink(name.c_str());
    return {};
  }
  return name;
}

// A new temporary file holding `bytes`; its path, or empty.
std::string FileBytes(std::string_view bytes) {
  const char* directory = std::getenv("TMPDIR");
  std::string path = std::string(directory && *directory ? directory : "/tmp") + "/dadodezi-" +
                     std::string(kNameMark) + "-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return {};
  const bool written = WriteFully(fd, bytes);
  if (close(fd) != 0 || !written) {
    unlink(path.c_str());
    return {};
  }
  return path;
}

std::string Command(std::string_view keys, std::string_view payload = {}) {
  std::string command(kStart);
  command += keys;
  if (!payload.empty()) {
    command += ';';
    command += payload;
  }
  command += kEnd;
  return command;
}

std::string SizeKeys(const Frame& picture) {
  return "f=24,s=" + std::to_string(picture.width) + ",v=" + std::to_string(picture.height);
}

std::string Direct(std::uint32_t id, const Frame& picture) {
  const std::string png = PngBytes(picture, kPngLevel);
  const std::string data = Base64(png);
  std::string bytes;
  const std::string first = "a=t,f=100,q=2,i=" + std::to_string(id);
  for (std::size_t at = 0; at < data.size() || at == 0; at += kChunk) {
    const bool more = at + kChunk < data.size();
    const std::string keys = (at == 0 ? first + "," : std::string()) + "m=" + (more ? "1" : "0");
    bytes += Command(keys, std::string_view(data).substr(at, kChunk));
  }
  return bytes;
}

}  // namespace

KittyQuery::KittyQuery() {
  const std::string pixel(3, '\0');
  const std::string one = "a=q,s=1,v=1,f=24,i=";
  bytes_ = Command(one + std::to_string(kKittyQueryDirect) + ",t=d", Base64(pixel));
  fileName_ = FileBytes(pixel);
  if (!fileName_.empty()) {
    bytes_ += Command(one + std::to_string(kKittyQueryFile) + ",t=t", Base64(fileName_));
  }
  sharedName_ = ShareBytes(pixel);
  if (!sharedName_.empty()) {
    bytes_ += Command(one + std::to_string(kKittyQueryShared) + ",t=s", Base64(sharedName_));
  }
}

KittyQuery::~KittyQuery() {
  if (!fileName_.empty()) unlink(fileName_.c_str());
  if (!sharedName_.empty()) shm_unlink(sharedName_.c_str());
}

std::string KittyTransmit(std::uint32_t id, const Frame& picture, KittyMedium medium,
                          std::string& localFile) {
  localFile.clear();
  const std::string keys = "a=t,q=2,i=" + std::to_string(id) + "," + SizeKeys(picture);
  if (medium == KittyMedium::SharedMemory) {
    const std::string name = ShareBytes(Rgb(picture));
    if (!name.empty()) {
      localFile = std::string(kSharedMemoryDirectory) + name;
      return Command(keys + ",t=s", Base64(name));
    }
  } else if (medium == KittyMedium::TemporaryFile) {
    const std::string path = FileBytes(Rgb(picture));
    if (!path.empty()) {
      localFile = path;
      return Command(keys + ",t=t", Base64(path));
    }
  }
  return Direct(id, picture);
}

std::string KittyPlace(std::uint32_t id, const KittyPlacement& placement) {
  return "\x1b[" + std::to_string(placement.row) + ";" + std::to_string(placement.column) + "H" +
         Command("a=p,q=2,C=1,p=1,i=" + std::to_string(id) + ",x=0,y=" +
                 std::to_string(placement.sourceY) + ",w=" + std::to_string(placement.width) +
                 ",h=" + std::to_string(placement.height) + ",X=" +
                 std::to_string(placement.xOffset) + ",Y=" + std::to_string(placement.yOffset));
}

std::string KittyDelete(std::uint32_t id) {
  return Command("a=d,d=I,q=2,i=" + std::to_string(id));
}

std::string KittyHideAll() {
  return Command("a=d,q=2");
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                                std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 |
                                std::uint8_t(bytes[i + 2]);
    out += kDigits[group >> 18];
    out += kDigits[group >> 12 & 63];
    out += kDigits[group >> 6 & 63];
    out += kDigits[group & 63];
  }
  if (i < bytes.size()) {
    std::uint32_t group = std::uint32_t(std::uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
    out += kDigits[group >> 18];
    out += kDigits[group >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[group >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace platform
