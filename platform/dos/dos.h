// The DOS services the programs call: files, directory search, memory.
// Names are code page 437 byte strings on the DOS side and UTF-8 on the host.
// A name is matched exactly first, then case-insensitively per path
// component, so a name typed in any case opens the file it means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::dos {

// DOS error codes as functions 3Ch-4Fh return them (0: no error).
enum Error : std::uint16_t {
  kNoError = 0,
  kInvalidFunction = 1,  // also: a file pointer moved before the start
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kNoMoreFiles = 18,
  kWriteProtected = 19,  // critical error: disk write-protected
  kDriveNotReady = 21,   // critical error: drive not ready
  kWriteFault = 29,      // critical error: device input/output failure
  kReadFault = 30,
  kGeneralFailure = 31,
};

using Handle = std::uint16_t;

// 3Dh with access 0: open for reading. Only regular files open; a directory,
// FIFO or device gives kAccessDenied or kFileNotFound, never a hang.
Error OpenForReading(const std::string& name, Handle& handle);
// 3Ch: create, or truncate when it exists, for writing (normal attributes).
// On a case-sensitive host an existing file in any case is the one replaced,
// the one in capitals first. The new content takes the old file's place (its
// mode kept) only when CloseFile succeeds; a file still open when the program
// ends (CloseAllFiles) is dropped and the old one stays. A symbolic link of
// that name is replaced, not followed; devices are written directly.
Error CreateFile(const std::string& name, Handle& handle);
// 3Fh: reads up to `count` bytes; `done` 0 at the end of the file.
Error ReadFile(Handle handle, void* buffer, std::uint16_t count, std::uint16_t& done);
// 42h: moves the file pointer `offset` bytes from the start (0), the current
// position (1) or the end (2); `position` is where it then stands. A position
// before the start, or an origin other than 0-2, is refused and the pointer stays.
Error MoveFilePointer(Handle handle, std::int32_t offset, std::uint8_t origin,
                      std::uint32_t& position);
// 40h: writes `count` bytes; a full disk stores fewer (`done` < `count`) with kNoError.
Error WriteFile(Handle handle, const void* buffer, std::uint16_t count, std::uint16_t& done);
// 3Eh.
Error CloseFile(Handle handle);
// Closes every handle the program still has open (as DOS does at its end);
// a created file not yet closed is dropped.
void CloseAllFiles();

// 24h: the critical-error service taken over by the program, so that no
// failure ever asks abort, retry or fail: such failures return their error.
void TakeOverCriticalErrors();

// 4Eh / 4Fh: directory search in the current directory, one match at a time,
// in a stable order (by name). Attribute bits as DOS has them.
inline constexpr std::uint8_t kAttributeReadOnly = 0x01;
inline constexpr std::uint8_t kAttributeHidden = 0x02;
inline constexpr std::uint8_t kAttributeSystem = 0x04;
inline constexpr std::uint8_t kAttributeDirectory = 0x10;
inline constexpr std::uint8_t kAttributeArchive = 0x20;
struct SearchRecord {
  std::uint8_t attribute = 0;
  std::uint32_t time = 0;  // DOS packed date and time
  std::int32_t size = 0;   // saturates at 2^31 - 1
  std::string name;        // code page 437; may be longer than 8.3 on the host
  // The search's own state (the 21 reserved bytes on DOS).
  std::size_t next = 0;
  std::uint64_t search = 0;
};
// Ordinary files match when the mask includes their bits; directories,
// hidden (dot) files and anything that is not a regular file need the
// matching mask bits and are never found with 21h.
Error FindFirst(const std::string& pattern, std::uint8_t attributes, SearchRecord& record);
Error FindNext(SearchRecord& record);

// The file the user named when starting the program, to be opened first: a
// DOS name in the current directory, or empty. DOS hands a program its
// command tail; here the host reads the command line and leaves only this.
const std::string& StartFile();
void SetStartFile(std::string dosName);

// Heap (48h/49h with the largest-free-block query of 48h with FFFFh).
std::size_t LargestFreeBlock();
void* Allocate(std::size_t bytes);
void Release(void* block, std::size_t bytes);

}  // namespace platform::dos
