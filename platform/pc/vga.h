// The VGA in colour text mode, as registers and timing:
//   3C0h       attribute controller: index, then data (flip-flop reset by
//              reading 3DAh); 00h-0Fh palette, 10h mode control (bit 3 blink),
//              13h horizontal panning. 3C1h reads the data.
//   3C2h/3CCh  Miscellaneous Output write/read (bits 2-3 clock select)
//   3C4h/3C5h  sequencer index/data (00h reset, 01h clocking mode, bit 0 8-dot)
//   3C7h/3C8h  DAC read/write index; 3C9h data, red, green, blue, 6 bits each,
//              the index moving on after the third
//   3D4h/3D5h  CRTC index/data (08h preset row scan, 0Ah/0Bh cursor shape,
//              0Ch/0Dh start address, 0Eh/0Fh cursor location)
//   3DAh       Input Status #1: bit 0 outside the visible part of a line or
//              outside lines 0-399, bit 3 vertical retrace (lines 412-413)
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/display.h"
#include "platform/pc/time.h"

namespace platform {

// Input Status #1 at an emulated time, and when its bits next change.
std::uint8_t InputStatusAt(Picoseconds when);
Picoseconds NextInputStatusChange(Picoseconds when);

class Vga {
 public:
  Vga();

  // Mode 3's register values, palette and DAC (text memory is the BIOS's).
  void LoadModeThree();

  void Write(std::uint16_t port, std::uint8_t value);
  std::uint8_t Read(std::uint16_t port, Picoseconds now);

  std::uint8_t Crtc(std::uint8_t index) const { return crtc_[index % crtc_.size()]; }
  void SetCrtc(std::uint8_t index, std::uint8_t value) { crtc_[index % crtc_.size()] = value; }
  std::uint8_t Sequencer(std::uint8_t index) const { return sequencer_[index % sequencer_.size()]; }
  std::uint8_t Attribute(std::uint8_t index) const { return attribute_[index % attribute_.size()]; }
  void SetAttribute(std::uint8_t index, std::uint8_t value) {
    attribute_[index % attribute_.size()] = value;
  }
  std::uint8_t MiscOutput() const { return misc_; }
  const std::uint8_t* Dac() const { return dac_.data(); }

  // `count` glyphs from `first` into character generator block `block`,
  // `height` rows each; the rest of each 32-byte slot is blank.
  void LoadGlyphs(int block, int first, int count, int height, const std::uint8_t* rows);
  // The ROM's font in block `block` again.
  void UseRomFont(int block);

  // Everything of DisplayState but text memory, rows and the frame number.
  void Describe(DisplayState& display) const;

 private:
  std::array<std::uint8_t, 25> crtc_{};
  std::uint8_t crtcIndex_ = 0;
  std::array<std::uint8_t, 5> sequencer_{};
  std::uint8_t sequencerIndex_ = 0;
  std::array<std::uint8_t, 21> attribute_{};
  std::uint8_t attributeIndex_ = 0;
  bool attributeData_ = false;  // the flip-flop: the next 3C0h write is data
  std::uint8_t misc_ = 0;
  std::array<std::uint8_t, 256 * 3> dac_{};
  std::uint8_t dacReadIndex_ = 0;
  std::uint8_t dacWriteIndex_ = 0;
  int dacReadComponent_ = 0;
  int dacWriteComponent_ = 0;
  std::array<std::uint8_t, kFontBlocks * kFontBlockBytes> plane2_{};
  std::uint8_t userFontBlocks_ = 0;
  std::uint32_t fontGeneration_ = 0;
};

}  // namespace platform
