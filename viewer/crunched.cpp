/*
 * Walks an image's codes in one loop that carries the current attribute, the byte position of the
 * next cell and the byte offset of the line start. Drawing codes all go through PutCells, which
 * moves the position on two bytes a cell.
 */
#include "viewer/crunched.h"

#include "platform/pc/pc.h"

namespace viewer {

namespace {

constexpr std::size_t kRowBytes = 160;

void PutCells(std::uint8_t* memory, std::size_t memoryBytes, std::size_t& position,
              std::uint8_t character, std::uint8_t attribute, int count) {
  for (int i = 0; i < count; ++i, position += 2) {
    // Position still advances for a dropped cell, so what follows lands where it would in a larger
    // memory.
    if (position + 1 >= memoryBytes) continue;
    memory[position] = character;
    memory[position + 1] = attribute;
  }
}

}  // namespace

void DecodeCrunchedImage(const std::uint8_t* image, std::uint16_t length, std::uint8_t* memory,
                         std::size_t memoryBytes) {
  std::uint8_t attribute = 0;
  std::size_t position = 0;
  std::size_t lineStart = 0;
  std::size_t next = 0;
  while (next < length) {
    std::uint8_t code = image[next++];
    if (code <= 15) {
      attribute = static_cast<std::uint8_t>((attribute & 0xF0) | code);
    } else if (code <= 23) {
      // Mask 8Fh keeps blink and foreground: attribute 0Ch with code 21 becomes 5Ch.
      attribute = static_cast<std::uint8_t>((attribute & 0x8F) | ((code - 16) << 4));
    } else if (code == kCodeNewLine) {
      lineStart += kRowBytes;
      // Counts from the line start, not the last cell written, so a short row needs no padding.
      position = lineStart;
    } else if (code == kCodeBlanks) {
      if (next + 1 > length) break;
      PutCells(memory, memoryBytes, position, 0x20, attribute, image[next] + 1);
      next += 1;
    } else if (code == kCodeRun) {
      if (next + 2 > length) break;
      PutCells(memory, memoryBytes, position, image[next + 1], attribute, image[next] + 1);
      next += 2;
    } else if (code == kCodeBlink) {
      attribute ^= 0x80;
    } else if (code >= 32) {
      PutCells(memory, memoryBytes, position, code, attribute, 1);
    }
  }
}

void DrawCrunchedImage(const std::uint8_t* image, std::uint16_t length) {
  if (length == 0) return;
  DecodeCrunchedImage(image, length, platform::TextMemory(), platform::kTextMemoryBytes);
}

}  // namespace viewer
