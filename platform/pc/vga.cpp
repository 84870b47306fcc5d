#include "platform/pc/vga.h"

#include <algorithm>

namespace platform {

namespace {

constexpr Picoseconds kVisiblePart = kLinePeriod * kVisibleCharacterTimes / kCharacterTimesPerLine;

// Mode 3 register sets of the IBM VGA BIOS (cursor shape as the BIOS call
// leaves it, 06h/07h).
constexpr std::array<std::uint8_t, 25> kModeThreeCrtc = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x06, 0x07, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr std::array<std::uint8_t, 5> kModeThreeSequencer = {0x03, 0x00, 0x03, 0x00, 0x02};
constexpr std::array<std::uint8_t, 21> kModeThreeAttribute = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00};
constexpr std::uint8_t kModeThreeMisc = 0x67;

// The EGA-compatible 64 colours: index bits rgbRGB, a primary bit worth 2Ah
// and a secondary bit 15h of its component (so entry 14h is brown, 2Ah/15h/00h).
void LoadStandardDac(std::array<std::uint8_t, 256 * 3>& dac) {
  dac.fill(0);
  for (int i = 0; i < 64; ++i) {
    const int red = ((i >> 2 & 1) * 2 + (i >> 5 & 1)) * 0x15;
    const int green = ((i >> 1 & 1) * 2 + (i >> 4 & 1)) * 0x15;
    const int blue = ((i & 1) * 2 + (i >> 3 & 1)) * 0x15;
    dac[static_cast<std::size_t>(i * 3)] = static_cast<std::uint8_t>(red);
    dac[static_cast<std::size_t>(i * 3 + 1)] = static_cast<std::uint8_t>(green);
    dac[static_cast<std::size_t>(i * 3 + 2)] = static_cast<std::uint8_t>(blue);
  }
}

}  // namespace

std::uint8_t InputStatusAt(Picoseconds when) {
  const Picoseconds inFrame = when % kFramePeriod;
  const Picoseconds line = inFrame / kLinePeriod;
  const Picoseconds inLine = inFrame % kLinePeriod;
  std::uint8_t status = 0;
  if (line >= kVisibleLines || inLine >= kVisiblePart) status |= 0x01;
  if (line >= kRetraceFirstLine && line <= kRetraceLastLine) status |= 0x08;
  return status;
}

Picoseconds NextInputStatusChange(Picoseconds when) {
  const Picoseconds frameStart = when - when % kFramePeriod;
  const Picoseconds line = (when - frameStart) / kLinePeriod;
  const Picoseconds lineStart = frameStart + line * kLinePeriod;
  if (line < kVisibleLines) {
    if (when < lineStart + kVisiblePart) return lineStart + kVisiblePart;
    if (line + 1 < kVisibleLines) return lineStart + kLinePeriod;
    return frameStart + kRetraceFirstLine * kLinePeriod;
  }
  if (line < kRetraceFirstLine) return frameStart + kRetraceFirstLine * kLinePeriod;
  if (line <= kRetraceLastLine) return frameStart + (kRetraceLastLine + 1) * kLinePeriod;
  return frameStart + kFramePeriod;
}

Vga::Vga() {
  LoadModeThree();
}

void Vga::LoadModeThree() {
  crtc_ = kModeThreeCrtc;
  sequencer_ = kModeThreeSequencer;
  attribute_ = kModeThreeAttribute;
  misc_ = kModeThreeMisc;
  LoadStandardDac(dac_);
  // A mode set loads the ROM's font into the character generator.
  if (userFontBlocks_ != 0) ++fontGeneration_;
  userFontBlocks_ = 0;
}

void Vga::LoadGlyphs(int block, int first, int count, int height, const std::uint8_t* rows) {
  const int slotRows = static_cast<int>(kGlyphSlotBytes);
  height = std::clamp(height, 0, slotRows);
  std::uint8_t* blockStart = plane2_.data() + std::size_t(block & 7) * kFontBlockBytes;
  for (int i = 0; i < count && first + i < 256; ++i) {
    std::uint8_t* slot = blockStart + std::size_t(first + i) * kGlyphSlotBytes;
    std::copy_n(rows + std::size_t(i) * std::size_t(height), height, slot);
    std::fill(slot + height, slot + slotRows, std::uint8_t{0});
  }
  userFontBlocks_ = static_cast<std::uint8_t>(userFontBlocks_ | 1 << (block & 7));
  ++fontGeneration_;
}

void Vga::UseRomFont(int block) {
  userFontBlocks_ = static_cast<std::uint8_t>(userFontBlocks_ & ~(1 << (block & 7)));
  ++fontGeneration_;
}

void Vga::Write(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x3C0:
      if (attributeData_) {
        SetAttribute(attributeIndex_, value);
      } else {
        attributeIndex_ = static_cast<std::uint8_t>(value & 0x1F);
      }
      attributeData_ = !attributeData_;
      break;
    case 0x3C2: misc_ = value; break;
    case 0x3C4: sequencerIndex_ = value; break;
    case 0x3C5: sequencer_[sequencerIndex_ % sequencer_.size()] = value; break;
    case 0x3C7:
      dacReadIndex_ = value;
      dacReadComponent_ = 0;
      break;
    case 0x3C8:
      dacWriteIndex_ = value;
      dacWriteComponent_ = 0;
      break;
    case 0x3C9:
      dac_[static_cast<std::size_t>(dacWriteIndex_ * 3 + dacWriteComponent_)] =
          static_cast<std::uint8_t>(value & 0x3F);
      if (++dacWriteComponent_ == 3) {
        dacWriteComponent_ = 0;
        ++dacWriteIndex_;
      }
      break;
    case 0x3D4: crtcIndex_ = value; break;
    case 0x3D5: SetCrtc(crtcIndex_, value); break;
    default: break;
  }
}

std::uint8_t Vga::Read(std::uint16_t port, Picoseconds now) {
  switch (port) {
    case 0x3C0: return attributeIndex_;
    case 0x3C1: return Attribute(attributeIndex_);
    case 0x3C4: return sequencerIndex_;
    case 0x3C5: return Sequencer(sequencerIndex_);
    case 0x3C7: return dacReadComponent_ == 0 ? 0x00 : 0x03;  // DAC state
    case 0x3C8: return dacWriteIndex_;
    case 0x3C9: {
      const std::uint8_t value =
          dac_[static_cast<std::size_t>(dacReadIndex_ * 3 + dacReadComponent_)];
      if (++dacReadComponent_ == 3) {
        dacReadComponent_ = 0;
        ++dacReadIndex_;
      }
      return value;
    }
    case 0x3CC: return misc_;
    case 0x3D4: return crtcIndex_;
    case 0x3D5: return Crtc(crtcIndex_);
    case 0x3DA: attributeData_ = false; return InputStatusAt(now);
    default: return 0xFF;
  }
}

void Vga::Describe(DisplayState& display) const {
  display.startAddress = static_cast<std::uint16_t>(crtc_[0x0C] << 8 | crtc_[0x0D]);
  display.presetRowScan = static_cast<std::uint8_t>(crtc_[0x08] & 0x1F);
  display.nineDot = (sequencer_[1] & 1) == 0;
  display.panning = attribute_[0x13];
  std::copy_n(attribute_.begin(), 16, display.attributePalette.begin());
  display.dac = dac_.data();
  display.blinkEnabled = (attribute_[0x10] & 0x08) != 0;
  display.cursorLocation = static_cast<std::uint16_t>(crtc_[0x0E] << 8 | crtc_[0x0F]);
  display.cursorStart = crtc_[0x0A];
  display.cursorEnd = crtc_[0x0B];
  display.characterGenerator = plane2_.data();
  display.userFontBlocks = userFontBlocks_;
  // Character map select: map A (bits 5, 3, 2) for attribute bit 3 set, map B
  // (bits 4, 1, 0) otherwise.
  const std::uint8_t select = sequencer_[3];
  display.fontBlockBright = static_cast<std::uint8_t>((select >> 2 & 3) | (select >> 5 & 1) << 2);
  display.fontBlock = static_cast<std::uint8_t>((select & 3) | (select >> 4 & 1) << 2);
  display.fontGeneration = fontGeneration_;
}

}  // namespace platform
