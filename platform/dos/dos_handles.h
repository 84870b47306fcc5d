// Internal to the DOS services: the program's open files, DOS handle -> host
// file descriptor. Handles 0-4 are the standard devices on DOS and never come
// from here; files get 5 to 19 (FILES=20).
#pragma once

#include <array>
#include <cerrno>
#include <optional>

#include "platform/dos/dos.h"

namespace platform::dos {

class HandleTable {
 public:
  static constexpr Handle kFirstHandle = 5;
  static constexpr std::size_t kMaxOpenFiles = 15;

  HandleTable() { fds_.fill(-1); }
  ~HandleTable() { CloseAll(); }
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // Takes over `fd` and gives its handle; nothing (fd untouched) when full.
  std::optional<Handle> Add(int fd);
  // The host descriptor, or -1 for a handle that is not open.
  int HostFd(Handle handle) const;
  // Closes the handle's descriptor: kInvalidHandle when it is not open.
  Error Close(Handle handle);
  void CloseAll();

 private:
  std::array<int, kMaxOpenFiles> fds_;
};

// The program's table: one per process, like the host's own descriptors.
HandleTable& Handles();

// Takes over `fd`, opened with O_NONBLOCK so that opening could not wait,
// makes it blocking again and gives its handle; closes it when the table is full.
Error AddOpened(int fd, Handle& handle);

// The DOS error a failed host call stands for.
Error ErrorFromErrno(int error);

}  // namespace platform::dos
