// DOS 3Ch (create or truncate), 40h (write), closing at the end and the
// critical-error takeover, on host files. A created file replaces the old one
// only once it is complete: it is written under a hidden temporary name in
// the same directory and renamed over the old name when its handle closes,
// so a failure or a kill leaves the old file as it was, and a symbolic link
// of that name is replaced, never written through.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_names.h"

namespace platform::dos {

namespace {

// Write-side failures that DOS reports as critical errors, plus the ones
// that only creating meets; the rest as the read side has them.
Error WriteErrorFromErrno(int error) {
  switch (error) {
    case ENODEV:
    case ENXIO: return kDriveNotReady;
    case EIO: return kWriteFault;
    case ENOSPC:
    case EDQUOT: return kAccessDenied;  // no room for the entry, as a full directory on DOS
    default: return ErrorFromErrno(error);
  }
}

// DOS keeps names in capitals: a new file gets its last component upper-cased.
std::string NewFileName(const std::string& name) {
  std::string upper = name;
  for (std::size_t i = upper.size(); i > 0 && upper[i - 1] != '\\' && upper[i - 1] != '/'; --i) {
    char& c = upper[i - 1];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool FillsTheDisk(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// A hidden name beside `path` that nothing else holds, created and open.
int CreateTemporaryBeside(const std::string& path, mode_t mode, std::string& temporary) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary =
        directory + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

Error CreateFile(const std::string& name, Handle& handle) {
  // The name in capitals first, as DOS stores it: with both RIRI.APP and
  // riri.app present, RIRI.APP is the one replaced.
  ResolvedName resolved;
  if (const Error error = ResolveName(NewFileName(name), resolved); error != kNoError) {
    return error;
  }
  struct stat old {};
  const bool exists = ::lstat(resolved.hostPath.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return kAccessDenied;
  if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
    // Devices stay writable, as DOS devices are; O_NONBLOCK: a FIFO without
    // a reader fails (drive not ready) instead of waiting for one.
    const int fd = ::open(resolved.hostPath.c_str(),
                          O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return WriteErrorFromErrno(errno);
    return AddOpened(fd, handle);
  }
  // A read-only file stays (the owner's write bit is DOS's read-only
  // attribute), as does one this user may not write or an immutable one.
  if (exists && S_ISREG(old.st_mode) &&
      ((old.st_mode & S_IWUSR) == 0 || ::access(resolved.hostPath.c_str(), W_OK) != 0)) {
    return kAccessDenied;
  }
  std::string temporary;
  const int fd = CreateTemporaryBeside(resolved.hostPath, 0666, temporary);
  if (fd < 0) return WriteErrorFromErrno(errno);
  if (exists && S_ISREG(old.st_mode)) {
    // The old file's owner where we may give it, and always its mode.
    [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      return WriteErrorFromErrno(error);
    }
  }
  return AddOpened(fd, handle, HandleTable::Replacement{temporary, resolved.hostPath});
}

Error WriteFile(Handle handle, const void* buffer, std::uint16_t count, std::uint16_t& done) {
  done = 0;
  const int fd = Handles().HostFd(handle);
  if (fd < 0) return kInvalidHandle;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  while (done < count) {
    const ssize_t put = ::write(fd, bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && FillsTheDisk(errno)) return kNoError;  // a short write: the disk is full
    if (put < 0) return WriteErrorFromErrno(errno);
    if (put == 0) return kNoError;
    done = static_cast<std::uint16_t>(done + put);
  }
  return kNoError;
}

void CloseAllFiles() {
  Handles().CloseAll();
}

// The host never asks abort, retry or fail: every failure already comes back
// as its DOS error, so taking the service over leaves nothing to switch off.
void TakeOverCriticalErrors() {}

}  // namespace platform::dos
