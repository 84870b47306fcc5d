// DOS 3Dh (open for reading), 3Fh (read) and 3Eh (close) on host files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_names.h"

namespace platform::dos {

Error OpenForReading(const std::string& name, Handle& handle) {
  ResolvedName resolved;
  if (const Error error = ResolveName(name, resolved); error != kNoError) return error;
  if (!resolved.exists) return kFileNotFound;
  // O_NONBLOCK: a FIFO must not wait for a writer. Only regular files are
  // files here; a directory, FIFO or device would hang or break a reader.
  const int fd = ::open(resolved.hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return ErrorFromErrno(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  return AddOpened(fd, handle);
}

Error ReadFile(Handle handle, void* buffer, std::uint16_t count, std::uint16_t& done) {
  done = 0;
  const int fd = Handles().HostFd(handle);
  if (fd < 0) return kInvalidHandle;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  // Like DOS, a read gives all it asked for unless the file ends first.
  while (done < count) {
    const ssize_t got = ::read(fd, bytes + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return ErrorFromErrno(errno) == kGeneralFailure ? kReadFault : ErrorFromErrno(errno);
    if (got == 0) break;
    done = static_cast<std::uint16_t>(done + got);
  }
  return kNoError;
}

Error CloseFile(Handle handle) {
  return Handles().Close(handle);
}

}  // namespace platform::dos
