// What a presenter shows: the text memory and the VGA's state at a frame.
// Devices fill it, presenters read it; neither needs the other's headers.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// Colour text memory at segment B800h: cell i is byte 2i (character) and
// 2i + 1 (attribute).
inline constexpr std::size_t kTextMemoryBytes = 32 * 1024;

// The character generator's glyph slots: 32 bytes each, 256 a block, 8 blocks.
inline constexpr std::size_t kGlyphSlotBytes = 32;
inline constexpr std::size_t kFontBlockBytes = 256 * kGlyphSlotBytes;
inline constexpr int kFontBlocks = 8;

// What the VGA shows at a frame, read from its registers.
struct DisplayState {
  const std::uint8_t* textMemory = nullptr;         // 32 KiB, cell i at bytes 2i, 2i + 1
  std::uint16_t startAddress = 0;                   // in cells (CRTC 0Ch/0Dh)
  std::uint8_t presetRowScan = 0;                   // CRTC 08h bits 0-4
  bool nineDot = true;                              // sequencer clocking mode bit 0 clear
  std::uint8_t panning = 8;                         // attribute register 13h
  std::array<std::uint8_t, 16> attributePalette{};  // attribute registers 00h-0Fh
  const std::uint8_t* dac = nullptr;                // 256 entries of red, green, blue, 0-63 each
  bool blinkEnabled = true;                         // attribute mode control bit 3
  std::uint16_t cursorLocation = 0;                 // CRTC 0Eh/0Fh, in cells
  std::uint8_t cursorStart = 6;                     // CRTC 0Ah (bit 5: cursor off)
  std::uint8_t cursorEnd = 7;                       // CRTC 0Bh
  std::uint8_t rows = 25;
  // The character generator (plane 2): 8 blocks of 256 glyphs in 32-byte
  // slots. Blocks whose bit is set in `userFontBlocks` hold a font a program
  // loaded; the others the ROM's, which presenters draw from their own copy.
  // Attribute bit 3 picks `fontBlockBright`, else `fontBlock` (sequencer 03h).
  const std::uint8_t* characterGenerator = nullptr;
  std::uint8_t userFontBlocks = 0;
  std::uint8_t fontBlock = 0;
  std::uint8_t fontBlockBright = 0;
  std::uint32_t fontGeneration = 0;  // changes with every font load
  std::uint64_t frameNumber = 0;  // the blink phase (BlinkShown, CursorShown)
  bool vga = true;                // false: a display the programs cannot use
};

// The VGA's blink, in frames: characters with bit 7 set are shown for 16
// frames and hidden for 16, the cursor shown for 8 and hidden for 8.
inline constexpr std::uint64_t kBlinkPhaseFrames = 16;
inline constexpr std::uint64_t kCursorPhaseFrames = 8;

// Whether blinking characters, and the cursor, show at `frameNumber`.
constexpr bool BlinkShown(std::uint64_t frameNumber) {
  return frameNumber / kBlinkPhaseFrames % 2 == 0;
}
constexpr bool CursorShown(std::uint64_t frameNumber) {
  return frameNumber / kCursorPhaseFrames % 2 == 0;
}
// Frames from `frameNumber` on until the blink, or the cursor, turns.
constexpr std::uint64_t FramesUntilBlinkTurns(std::uint64_t frameNumber) {
  return kBlinkPhaseFrames - frameNumber % kBlinkPhaseFrames;
}
constexpr std::uint64_t FramesUntilCursorTurns(std::uint64_t frameNumber) {
  return kCursorPhaseFrames - frameNumber % kCursorPhaseFrames;
}

// The 8-bit form of a 6-bit DAC component: 0-63 spread over 0-255, rounded,
// the same wherever a colour is shown (window, PNG, terminal cells, pixels).
constexpr std::uint8_t DacTo8Bit(std::uint8_t component) {
  return static_cast<std::uint8_t>(((component & 0x3F) * 255 + 31) / 63);
}

// A display with its own copy of the memory it points into, so that it can
// be shown again whatever the machine does meanwhile, or after it is gone
// (a presenter's last screen on the way out).
class KeptDisplay {
 public:
  KeptDisplay() = default;
  KeptDisplay(const KeptDisplay&) = delete;  // the state points into this object
  KeptDisplay& operator=(const KeptDisplay&) = delete;

  void Keep(const DisplayState& display) {
    state_ = display;
    if (display.textMemory != nullptr) {
      std::copy_n(display.textMemory, text_.size(), text_.begin());
      state_.textMemory = text_.data();
    }
    if (display.dac != nullptr) {
      std::copy_n(display.dac, dac_.size(), dac_.begin());
      state_.dac = dac_.data();
    }
  }
  // Whether a display with text memory has been kept.
  bool Any() const { return state_.textMemory != nullptr; }
  const DisplayState& State() const { return state_; }

 private:
  DisplayState state_;
  std::array<std::uint8_t, kTextMemoryBytes> text_{};
  std::array<std::uint8_t, 256 * 3> dac_{};
};

}  // namespace platform
