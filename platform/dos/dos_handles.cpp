#include "platform/dos/dos_handles.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform::dos {

std::optional<Handle> HandleTable::Add(int fd) {
  for (std::size_t i = 0; i < kMaxOpenFiles; ++i) {
    if (fds_[i] < 0) {
      fds_[i] = fd;
      return static_cast<Handle>(kFirstHandle + i);
    }
  }
  return std::nullopt;
}

int HandleTable::HostFd(Handle handle) const {
  if (handle < kFirstHandle || handle >= kFirstHandle + kMaxOpenFiles) return -1;
  return fds_[handle - kFirstHandle];
}

Error HandleTable::Close(Handle handle) {
  const int fd = HostFd(handle);
  if (fd < 0) return kInvalidHandle;
  fds_[handle - kFirstHandle] = -1;
  // The descriptor is gone even when close reports a deferred write error.
  return ::close(fd) == 0 ? kNoError : ErrorFromErrno(errno);
}

void HandleTable::CloseAll() {
  for (int& fd : fds_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

Error AddOpened(int fd, Handle& handle) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const auto added = Handles().Add(fd);
  if (!added) {
    ::close(fd);
    return kTooManyOpenFiles;
  }
  handle = *added;
  return kNoError;
}

Error ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST: return kAccessDenied;
    case EBADF: return kInvalidHandle;
    case EROFS: return kWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kWriteFault;
    case EIO: return kReadFault;
    default: return kGeneralFailure;
  }
}

}  // namespace platform::dos
