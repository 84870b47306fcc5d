// The FileList: one display line per ordinary file of the current directory,
// name and size, in the directory search's order, each in a heap block of its
// own. Collected and freed by one pass of the file screen.
#pragma once

#include <array>
#include <cstdint>

#include "viewer/short_string.h"

namespace viewer {

inline constexpr int kFileListSlots = 800;
inline constexpr int kEntryLimit = 80;            // an entry text is cut to this
inline constexpr std::uint8_t kEntryFill = 0xFA;  // the middle dot after a name

struct FileList {
  // Slot k (1-800) is Slots[k - 1]: a block of the entry's length byte and characters.
  std::array<std::uint8_t*, kFileListSlots> Slots{};
  std::int16_t Count = 0;
};

// Fills the list from the current directory; stops at 800 entries.
void CollectFileList(FileList& list);
// Releases the blocks of slots Count down to 1.
void FreeFileList(FileList& list);
// Entry `index` (1 to Count) as a string.
ShortString FileListEntry(const FileList& list, int index);
// The entry text of a found file: the name filled with FAh to 12 characters,
// three FAh, the size in decimal; cut to 80.
ShortString FormatFileEntry(const ShortString& name, std::int32_t size);

}  // namespace viewer
