#include "tools/render_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/dos/dos_names.h"
#include "viewer/ansi.h"
#include "viewer/short_string.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Runs `step` with `directory` as the current one.
template <typename Step>
bool InDirectory(const std::string& directory, Step step) {
  const int previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous < 0 || ::chdir(directory.c_str()) != 0) {
    if (previous >= 0) ::close(previous);
    return false;
  }
  const bool result = step();
  const bool back = ::fchdir(previous) == 0;
  ::close(previous);
  return result && back;
}

bool LoadDosName(const std::string& name) {
  if (name.size() > viewer::ShortString::kCapacity) return false;
  viewer::LoadAnsiFile(viewer::ShortString{name});
  return true;
}

}  // namespace

std::string WhyUnreadable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return "no such file";
    if (errno == ENXIO || errno == EISDIR) return "not a readable regular file";
    return std::strerror(errno);
  }
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return regular ? "" : "not a readable regular file";
}

bool LoadIntoCanvas(const std::string& path, std::string& error) {
  if (error = WhyUnreadable(path); !error.empty()) return false;
  const fs::path host(path);
  const std::string directory = host.has_parent_path() ? host.parent_path().string() : ".";
  const bool loaded = InDirectory(directory, [&] {
    return LoadDosName(platform::dos::ListedName(host.filename().string()));
  });
  if (!loaded) error = "cannot read";
  return loaded;
}

ScratchLoader::ScratchLoader(std::string directory, unsigned worker)
    : directory_(std::move(directory)), name_("W" + std::to_string(worker)) {}

ScratchLoader::~ScratchLoader() {
  ::unlink((directory_ + "/" + name_).c_str());
}

bool ScratchLoader::LoadOwnName(std::string& error) {
  if (!InDirectory(directory_, [&] { return LoadDosName(name_); })) {
    error = "cannot read";
    return false;
  }
  return true;
}

std::string ScratchLoader::PlaceFile(const std::string& path, std::string& error) {
  if (error = WhyUnreadable(path); !error.empty()) return "";
  const std::string own = directory_ + "/" + name_;
  std::error_code ignored;
  ::unlink(own.c_str());
  if (::symlink(fs::absolute(path, ignored).c_str(), own.c_str()) != 0) {
    error = std::string("cannot make a scratch link: ") + std::strerror(errno);
    return "";
  }
  return own;
}

std::string ScratchLoader::PlaceBytes(std::string_view bytes, std::string& error) {
  const std::string own = directory_ + "/" + name_;
  ::unlink(own.c_str());
  const int fd = ::open(own.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool written = fd >= 0;
  while (written && !bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    written = put > 0;
    if (written) bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  const int failure = errno;
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written) {
    ::unlink(own.c_str());
    error = std::string("cannot keep the member in the temporary directory: ") +
            std::strerror(failure);
    return "";
  }
  return own;
}

void ScratchLoader::Unplace() {
  ::unlink((directory_ + "/" + name_).c_str());
}

bool ScratchLoader::LoadFile(const std::string& path, std::string& error) {
  if (PlaceFile(path, error).empty()) return false;
  const bool loaded = LoadOwnName(error);
  Unplace();
  return loaded;
}

bool ScratchLoader::LoadBytes(std::string_view bytes, std::string& error) {
  if (PlaceBytes(bytes, error).empty()) return false;
  const bool loaded = LoadOwnName(error);
  Unplace();  // the scratch holds a member only while it is loaded
  return loaded;
}

}  // namespace tools
