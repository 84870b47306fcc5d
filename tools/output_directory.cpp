#include "tools/output_directory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

namespace tools {

namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

// Opens the directory `name` in `parent`, making it when missing; a link
// there is not followed.
int EnterDirectory(int parent, const std::string& name, std::string& error) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == ENOENT && ::mkdirat(parent, name.c_str(), 0777) == 0) continue;
    if (errno == EEXIST) continue;  // another worker made it meanwhile
    const int failure = errno;
    struct stat info {};
    if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
      error = name + ": a link in the output directory, not followed";
    } else if (failure == ENOTDIR) {
      error = name + ": not a directory";
    } else {
      error = name + ": " + Reason(failure);
    }
    return -1;
  }
  error = name + ": cannot make the directory";
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

std::string HiddenName(const std::string& name) {
  static std::minstd_rand random(static_cast<unsigned>(::getpid()) ^
                                 static_cast<unsigned>(std::random_device{}()));
  // Short enough that a name which fits still fits with the marks around it.
  return "." + name.substr(0, 200) + "." + std::to_string(::getpid()) + "-" +
         std::to_string(random());
}

// Signals that end the program wait while an output is being put in place,
// so that an interrupt leaves it either whole or not there.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &saved_);
  }
  ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t saved_{};
};

// Writes `bytes` into `directory` as `name`: unnamed first (O_TMPFILE), given
// a hidden name only just before the rename; where the file system has no
// unnamed files, under the hidden name from the start.
bool WriteInto(int directory, const std::string& name, std::string_view bytes, std::string& error) {
  const std::string hidden = HiddenName(name);
  int fd = ::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  const bool unnamed = fd >= 0;
  std::optional<HeldSignals> held;
  if (!unnamed) {
    held.emplace();
    fd = ::openat(directory, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666);
    if (fd < 0) {
      error = Reason(errno);
      return false;
    }
  }
  bool written = WriteAll(fd, bytes);
  int failure = errno;
  if (written && unnamed) {
    held.emplace();
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    written = ::linkat(fd, "", directory, hidden.c_str(), AT_EMPTY_PATH) == 0 ||
              ::linkat(AT_FDCWD, self.c_str(), directory, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0;
    failure = errno;
  }
  if (::close(fd) != 0 && written) {
    written = false;
    failure = errno;
  }
  if (written && ::renameat(directory, hidden.c_str(), directory, name.c_str()) != 0) {
    written = false;
    failure = errno;
  }
  if (!written) {
    ::unlinkat(directory, hidden.c_str(), 0);
    error = Reason(failure);
  }
  return written;
}

}  // namespace

OutputDirectory::OutputDirectory(const std::string& path, std::string& error) {
  std::error_code made;
  std::filesystem::create_directories(path, made);
  fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) error = path + ": cannot use as the output directory: " + Reason(errno);
}

OutputDirectory::~OutputDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

bool OutputDirectory::Write(const std::string& relative, std::string_view bytes,
                            std::string& error) const {
  int directory = ::dup(fd_);
  std::string name = relative;
  for (std::size_t slash; directory >= 0 && (slash = name.find('/')) != std::string::npos;) {
    const int inner = EnterDirectory(directory, name.substr(0, slash), error);
    ::close(directory);
    directory = inner;
    name.erase(0, slash + 1);
  }
  if (directory < 0) {
    if (error.empty()) error = Reason(errno);
    return false;
  }
  const bool written = WriteInto(directory, name, bytes, error);
  ::close(directory);
  return written;
}

}  // namespace tools
