/*
 * Turns directory search results into display lines, each kept in its own block as a length byte
 * and the characters. FreeFileList works out a block's size from that length byte, so it must stay
 * unchanged until release.
 */
#include "viewer/filelist.h"

#include <cstring>
#include <string>

#include "platform/dos/dos.h"

namespace viewer {

namespace {

constexpr std::size_t kMemoryThreshold = 80;  // an entry block never needs more than 81 bytes
constexpr int kNameWidth = 12;

ShortString DecimalText(std::int32_t value) {
  return ShortString{std::to_string(value)};
}

}  // namespace

// A.TXT with size 1234 gets 7 + 3 fill characters and 4 digits, 19 characters in all.
ShortString FormatFileEntry(const ShortString& name, std::int32_t size) {
  ShortString entry = name;
  while (entry.length < kNameWidth) entry.Append(kEntryFill);
  for (int i = 0; i < 3; ++i) entry.Append(kEntryFill);
  entry.Append(DecimalText(size));
  if (entry.length > kEntryLimit) entry.length = kEntryLimit;
  return entry;
}

void CollectFileList(FileList& list) {
  list.Slots.fill(nullptr);
  int running = 0;
  platform::dos::SearchRecord record;
  platform::dos::Error error = platform::dos::FindFirst(
      "*.*", platform::dos::kAttributeReadOnly | platform::dos::kAttributeArchive, record);
  while (error == platform::dos::kNoError && running < kFileListSlots) {
    // Tested before the count goes up, so stopping here keeps just the entries already stored.
    if (platform::dos::LargestFreeBlock() <= kMemoryThreshold) break;
    ++running;
    ShortString entry = FormatFileEntry(ShortString{record.name}, record.size);
    // The search reuses the record, so the entry is built from it first.
    error = platform::dos::FindNext(record);
    auto* block = static_cast<std::uint8_t*>(platform::dos::Allocate(entry.length + 1u));
    if (block == nullptr) {  // the threshold should prevent it; keep what we have
      --running;
      break;
    }
    block[0] = entry.length;
    std::memcpy(block + 1, entry.chars.data(), entry.length);
    list.Slots[running - 1] = block;
  }
  list.Count = static_cast<std::int16_t>(running);
}

void FreeFileList(FileList& list) {
  // Count keeps its value while the slots turn null, so collect again before reading or freeing
  // the list once more.
  for (int k = list.Count; k >= 1; --k) {
    std::uint8_t* block = list.Slots[k - 1];
    platform::dos::Release(block, block[0] + 1u);
    list.Slots[k - 1] = nullptr;
  }
}

ShortString FileListEntry(const FileList& list, int index) {
  const std::uint8_t* block = list.Slots[index - 1];
  ShortString entry;
  for (int i = 1; i <= block[0]; ++i) entry.Append(block[i]);
  return entry;
}

}  // namespace viewer
