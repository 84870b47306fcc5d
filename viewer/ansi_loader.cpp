#include <array>
#include <string>

#include "platform/dos/dos.h"
#include "viewer/ansi.h"
#include "viewer/canvas.h"

namespace viewer {
namespace {

constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kEndOfText = 0x1A;  // Ctrl-Z
constexpr std::uint16_t kChunkBytes = 32 * 1024;

// Where the text stands between two chunks.
struct LineReader {
  bool afterCarriageReturn = false;  // a LF right now belongs to that CR
  bool atLineStart = true;           // the last thing fed was a line end
  std::uint8_t linesFed = 0;         // 0, 1, or 2 for more
};

// Feeds one chunk; false once Ctrl-Z ends the text.
bool FeedChunk(AnsiInterpreter& interpreter, LineReader& reader, const std::uint8_t* bytes,
               std::size_t count) {
  const std::uint8_t* const end = bytes + count;
  while (bytes < end) {
    if (reader.afterCarriageReturn) {
      reader.afterCarriageReturn = false;
      if (*bytes == kLineFeed && ++bytes == end) break;
    }
    const std::uint8_t* stop = FeedText(interpreter, bytes, end);
    if (stop != bytes) reader.atLineStart = false;
    if (stop == end) break;
    if (*stop == kEndOfText) return false;
    EndLine(interpreter);  // the CR
    if (reader.linesFed < 2) ++reader.linesFed;
    reader.atLineStart = true;
    reader.afterCarriageReturn = true;
    bytes = stop + 1;
  }
  return true;
}

}  // namespace

// A line is fed as its bytes come, however long it is: CR or CR LF ends it, a
// lone LF is a glyph, Ctrl-Z ends the text. The text's last line is ended
// when the text ends without a line end, and the first line is always
// followed by a second one, so even an empty file feeds two line ends.
void LoadAnsiFile(const ShortString& name) {
  platform::dos::Handle handle = 0;
  const bool open =
      platform::dos::OpenForReading(std::string(name.View()), handle) == platform::dos::kNoError;

  ClearCanvas();
  TextCanvas.HighestRow = 0;
  AnsiInterpreter interpreter;
  interpreter.Drawn = false;
  // ESC [ h: a complete sequence without effect, fed ahead of the first line.
  for (std::uint8_t byte : {std::uint8_t{0x1B}, std::uint8_t{'['}, std::uint8_t{'h'}}) {
    FeedByte(interpreter, byte);
  }

  LineReader reader;
  if (open) {
    std::array<std::uint8_t, kChunkBytes + 1> chunk;  // and the Ctrl-Z after the bytes read
    for (;;) {
      std::uint16_t done = 0;
      // A failed read ends the text where it stands, like its end.
      if (platform::dos::ReadFile(handle, chunk.data(), kChunkBytes, done) !=
              platform::dos::kNoError ||
          done == 0) {
        break;
      }
      chunk[done] = kEndOfText;
      if (!FeedChunk(interpreter, reader, chunk.data(), done)) break;
    }
    platform::dos::CloseFile(handle);
  }
  if (!reader.atLineStart || reader.linesFed == 0) {
    EndLine(interpreter);
    ++reader.linesFed;
  }
  if (reader.linesFed == 1) EndLine(interpreter);
}

}  // namespace viewer
