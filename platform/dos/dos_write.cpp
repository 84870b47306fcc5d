// DOS 3Ch (create or truncate), 40h (write), closing at the end and the
// critical-error takeover, on host files. A created file replaces the old one
// only once it is complete: it is written as a file without a name in the
// same directory (O_TMPFILE), named and renamed over the old name when its
// handle closes, so a failure or a kill leaves the old file as it was and
// nothing beside it, and a symbolic link of that name is replaced, never
// written through. Where the file system has no unnamed files it is written
// under a hidden temporary name, and those that processes no longer running
// left behind are removed first. In a directory the user may not write, an
// existing file the user may write is emptied and written in place, as DOS
// does (without the rename's safety).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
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

struct Beside {
  std::string directory;  // with its '/', or empty for the current one
  std::string name;
};

Beside Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The hidden name ".NAME.PID-SERIAL" beside the file; the serial is new each time.
std::string HiddenName(const Beside& beside) {
  static unsigned serial = 0;
  return beside.directory + "." + beside.name + "." + std::to_string(::getpid()) + "-" +
         std::to_string(++serial);
}

// The process id in a hidden name of `name`, or 0 when `entry` is none.
pid_t HiddenOwner(const std::string& entry, const std::string& name) {
  const std::string lead = "." + name + ".";
  if (entry.compare(0, lead.size(), lead) != 0) return 0;
  const char* digits = entry.c_str() + lead.size();
  char* end = nullptr;
  const long pid = std::strtol(digits, &end, 10);
  if (end == digits || *end != '-' || pid <= 0) return 0;
  const char* serial = end + 1;
  std::strtoul(serial, &end, 10);
  return end != serial && *end == '\0' ? static_cast<pid_t>(pid) : 0;
}

// Hidden files of `name` that a process which no longer runs left behind
// (killed while writing): what it had of the applicant's answers goes.
void RemoveLeftHiddenFiles(const Beside& beside) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(
      ::opendir(beside.directory.empty() ? "." : beside.directory.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const pid_t owner = HiddenOwner(entry->d_name, beside.name);
    if (owner == 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;  // running, or not ours to know
    ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
  }
}

// The new file beside `path`, open for writing: unnamed where the file
// system can, else under a hidden name that nothing else holds.
int CreateBeside(const std::string& path, mode_t mode, HandleTable::Replacement& replacement) {
  const Beside beside = Split(path);
  RemoveLeftHiddenFiles(beside);
  replacement.finalPath = path;
  const std::string directory = beside.directory.empty() ? "." : beside.directory;
  const int unnamed = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (unnamed >= 0) {
    replacement.temporaryPath = HiddenName(beside);
    replacement.unnamed = true;
    return unnamed;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    replacement.temporaryPath = HiddenName(beside);
    const int fd = ::open(replacement.temporaryPath.c_str(),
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
  // A read-only file system is the write-protected disk it stands for.
  if (exists && S_ISREG(old.st_mode) && (old.st_mode & S_IWUSR) == 0) return kAccessDenied;
  if (exists && S_ISREG(old.st_mode) && ::access(resolved.hostPath.c_str(), W_OK) != 0) {
    return errno == EROFS ? kWriteProtected : kAccessDenied;
  }
  HandleTable::Replacement replacement;
  const int fd = CreateBeside(resolved.hostPath, 0666, replacement);
  if (fd < 0 && (errno == EACCES || errno == EPERM) && exists && S_ISREG(old.st_mode)) {
    // The directory is closed to us, the file is not: emptied and written in place.
    const int inPlace = ::open(resolved.hostPath.c_str(),
                               O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (inPlace < 0) return WriteErrorFromErrno(errno);
    return AddOpened(inPlace, handle);
  }
  if (fd < 0) return WriteErrorFromErrno(errno);
  if (exists && S_ISREG(old.st_mode)) {
    // The old file's owner where we may give it, and always its mode.
    [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
      const int error = errno;
      ::close(fd);
      if (!replacement.unnamed) ::unlink(replacement.temporaryPath.c_str());
      return WriteErrorFromErrno(error);
    }
  }
  return AddOpened(fd, handle, std::move(replacement));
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
