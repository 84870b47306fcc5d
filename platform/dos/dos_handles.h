// Internal to the DOS services: the program's open files, DOS handle -> host
// file descriptor. Handles 0-4 are the standard devices on DOS and never come
// from here; files get 5 to 19 (FILES=20). A created file is written under a
// file without a name beside the one it replaces (or, where the file system
// has none, under a hidden temporary name): closing its handle names it and
// renames it over that name; ending the program with it still open, or being
// killed, leaves nothing of it.
#pragma once

#include <array>
#include <cerrno>
#include <optional>
#include <string>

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

  // Where a created file goes when its handle is closed.
  struct Replacement {
    std::string temporaryPath;  // the hidden name (given only at the close when unnamed)
    std::string finalPath;
    bool unnamed = false;  // O_TMPFILE: linked to temporaryPath just before the rename
  };

  // Takes over `fd` and gives its handle; nothing (fd untouched) when full.
  std::optional<Handle> Add(int fd, std::optional<Replacement> replacement = std::nullopt);
  // The host descriptor, or -1 for a handle that is not open.
  int HostFd(Handle handle) const;
  // Closes the handle's descriptor, then puts a created file in its place:
  // kInvalidHandle when it is not open. A created file that fails on the way
  // is removed, leaving what its name held before.
  Error Close(Handle handle);
  // The program's end: closes everything, removes created files not closed.
  void CloseAll();

 private:
  std::array<int, kMaxOpenFiles> fds_;
  std::array<std::optional<Replacement>, kMaxOpenFiles> replacements_;
};

// The program's table: one per process, like the host's own descriptors.
HandleTable& Handles();

// Takes over `fd`, opened with O_NONBLOCK so that opening could not wait,
// makes it blocking again and gives its handle; closes it (and removes a
// created file) when the table is full.
Error AddOpened(int fd, Handle& handle,
                std::optional<HandleTable::Replacement> replacement = std::nullopt);

// The DOS error a failed host call stands for.
Error ErrorFromErrno(int error);

}  // namespace platform::dos
