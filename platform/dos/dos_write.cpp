// DOS 3Ch (create or truncate), 40h (write), closing at the end and the
// critical-error takeover, on host files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

Error CreateFile(const std::string& name, Handle& handle) {
  ResolvedName resolved;
  if (const Error error = ResolveName(name, resolved); error != kNoError) return error;
  if (!resolved.exists) {
    if (const Error error = ResolveName(NewFileName(name), resolved); error != kNoError) {
      return error;
    }
  }
  // O_NONBLOCK: a FIFO without a reader fails (drive not ready) instead of
  // waiting for one. Devices stay writable, as DOS devices are.
  const int fd = ::open(resolved.hostPath.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return WriteErrorFromErrno(errno);
  return AddOpened(fd, handle);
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
