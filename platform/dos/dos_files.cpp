// DOS 3Dh (open for reading), 3Fh (read), 42h (move the file pointer) and
// 3Eh (close) on host files.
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

Error MoveFilePointer(Handle handle, std::int32_t offset, std::uint8_t origin,
                      std::uint32_t& position) {
  const int fd = Handles().HostFd(handle);
  if (fd < 0) return kInvalidHandle;
  if (origin > 2) return kInvalidFunction;
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  const off_t now = ::lseek(fd, 0, SEEK_CUR);
  const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? now : ::lseek(fd, 0, SEEK_END);
  if (now < 0 || base < 0 || base + offset < 0 || base + offset > 0xFFFFFFFFll) {
    if (now >= 0) ::lseek(fd, now, SEEK_SET);
    return kInvalidFunction;
  }
  const off_t to = ::lseek(fd, base + offset, SEEK_SET);
  if (to < 0) return ErrorFromErrno(errno);
  position = static_cast<std::uint32_t>(to);
  return kNoError;
}

Error CloseFile(Handle handle) {
  return Handles().Close(handle);
}

}  // namespace platform::dos
