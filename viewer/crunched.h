// CrunchedImage: a run-length code for text screens. Codes 0-15 set the
// foreground, 16-23 the background, 24 starts the next line (80 cells below
// the last line start), 25 n writes n + 1 blanks, 26 n c writes n + 1 copies
// of c, 27 toggles blink, 28-31 do nothing, 32-255 write themselves.
// Both directions live here: the decoder the viewer runs, and the encoder
// that turns a picture's readable source into its bytes at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace viewer {

inline constexpr std::uint8_t kCodeNewLine = 24;
inline constexpr std::uint8_t kCodeBlanks = 25;
inline constexpr std::uint8_t kCodeRun = 26;
inline constexpr std::uint8_t kCodeBlink = 27;

// Decodes into colour text memory from its first cell; neither uses nor moves
// the console's cursor or attribute.
void DrawCrunchedImage(const std::uint8_t* image, std::uint16_t length);
// The same into any cell memory (character, attribute pairs). Cells beyond
// `memoryBytes` are dropped; a run or blank code cut short by the end of the
// image draws nothing.
void DecodeCrunchedImage(const std::uint8_t* image, std::uint16_t length, std::uint8_t* memory,
                         std::size_t memoryBytes);

// One cell of a picture to encode. A blank with anyForeground needs only its
// background: the encoder keeps whatever foreground is current.
struct PictureCell {
  std::uint8_t character = 0x20;
  std::uint8_t attribute = 0;
  bool anyForeground = false;
};
// A row of a picture: cells 0 to width - 1 are written, the rest left alone.
struct PictureRow {
  std::array<PictureCell, 80> cells{};
  std::uint8_t width = 0;
};

// The encoder's output sink: counts bytes, or stores them when given room.
struct CrunchSink {
  std::uint8_t* out = nullptr;
  std::size_t length = 0;
  constexpr void Put(std::uint8_t code) {
    if (out != nullptr) out[length] = code;
    ++length;
  }
};

constexpr void PutAttribute(CrunchSink& sink, std::uint8_t wanted, std::uint8_t& current,
                            bool& known) {
  if (!known || (wanted & 0x0F) != (current & 0x0F)) sink.Put(wanted & 0x0F);
  if (!known || (wanted & 0x70) != (current & 0x70))
    sink.Put(static_cast<std::uint8_t>(16 + ((wanted >> 4) & 0x07)));
  // The decoder starts with blink off, so blink is always known.
  if ((wanted & 0x80) != (current & 0x80)) sink.Put(kCodeBlink);
  current = wanted;
  known = true;
}

constexpr void PutRun(CrunchSink& sink, std::uint8_t character, std::size_t count) {
  while (count > 0) {
    std::size_t chunk = count > 256 ? 256 : count;
    count -= chunk;
    if (character == 0x20 && chunk >= 2) {
      sink.Put(kCodeBlanks);
      sink.Put(static_cast<std::uint8_t>(chunk - 1));
    } else if (character < 32 || chunk >= 3) {
      sink.Put(kCodeRun);
      sink.Put(static_cast<std::uint8_t>(chunk - 1));
      sink.Put(character);
    } else {
      for (std::size_t i = 0; i < chunk; ++i) sink.Put(character);
    }
  }
}

// Encodes rows top to bottom, each ended by a new-line code. The first
// attribute is set in full (foreground, then background) whatever the
// decoder's start value, so the bytes say their own colours.
constexpr void CrunchPicture(const PictureRow* rows, std::size_t rowCount, CrunchSink& sink) {
  std::uint8_t current = 0;
  bool known = false;
  for (std::size_t r = 0; r < rowCount; ++r) {
    const PictureRow& row = rows[r];
    std::size_t i = 0;
    while (i < row.width) {
      auto resolve = [&](const PictureCell& cell) {
        if (!cell.anyForeground) return cell.attribute;
        std::uint8_t foreground = known ? static_cast<std::uint8_t>(current & 0x0F) : 0;
        return static_cast<std::uint8_t>((cell.attribute & 0xF0) | foreground);
      };
      const PictureCell& first = row.cells[i];
      std::uint8_t attribute = resolve(first);
      std::size_t end = i + 1;
      while (end < row.width && row.cells[end].character == first.character &&
             resolve(row.cells[end]) == attribute)
        ++end;
      PutAttribute(sink, attribute, current, known);
      PutRun(sink, first.character, end - i);
      i = end;
    }
    sink.Put(kCodeNewLine);
  }
}

template <std::size_t Rows>
constexpr std::size_t CrunchedLength(const std::array<PictureRow, Rows>& rows) {
  CrunchSink sink;
  CrunchPicture(rows.data(), Rows, sink);
  return sink.length;
}

template <std::size_t Length, std::size_t Rows>
constexpr std::array<std::uint8_t, Length> Crunch(const std::array<PictureRow, Rows>& rows) {
  std::array<std::uint8_t, Length> bytes{};
  CrunchSink sink{bytes.data()};
  CrunchPicture(rows.data(), Rows, sink);
  return bytes;
}

}  // namespace viewer
