#include "platform/dos/dos_handles.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform::dos {

namespace {

// Gives the unnamed file open on `fd` the name `path`: by the descriptor
// itself where the process may (CAP_DAC_READ_SEARCH), else through /proc.
bool LinkUnnamed(int fd, const std::string& path) {
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

std::optional<Handle> HandleTable::Add(int fd, std::optional<Replacement> replacement) {
  for (std::size_t i = 0; i < kMaxOpenFiles; ++i) {
    if (fds_[i] < 0) {
      fds_[i] = fd;
      replacements_[i] = std::move(replacement);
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
  const std::size_t slot = handle - kFirstHandle;
  fds_[slot] = -1;
  const std::optional<Replacement> replacement = std::move(replacements_[slot]);
  replacements_[slot].reset();
  // The data on the disk before the name points at it; the descriptor is
  // gone even when close reports a deferred write error.
  int error = 0;
  if (replacement && ::fsync(fd) != 0) error = errno;
  if (replacement && replacement->unnamed && error == 0 &&
      !LinkUnnamed(fd, replacement->temporaryPath)) {
    error = errno;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (replacement) {
    if (error == 0 &&
        ::rename(replacement->temporaryPath.c_str(), replacement->finalPath.c_str()) != 0) {
      error = errno;
    }
    if (error != 0) ::unlink(replacement->temporaryPath.c_str());
  }
  return error == 0 ? kNoError : ErrorFromErrno(error);
}

void HandleTable::CloseAll() {
  for (std::size_t i = 0; i < kMaxOpenFiles; ++i) {
    if (fds_[i] >= 0) ::close(fds_[i]);
    fds_[i] = -1;
    if (replacements_[i] && !replacements_[i]->unnamed) {
      ::unlink(replacements_[i]->temporaryPath.c_str());
    }
    replacements_[i].reset();
  }
}

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

Error AddOpened(int fd, Handle& handle, std::optional<HandleTable::Replacement> replacement) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const std::string temporary = replacement ? replacement->temporaryPath : std::string{};
  const auto added = Handles().Add(fd, std::move(replacement));
  if (!added) {
    ::close(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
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
