// The BIOS keyboard handler (int 09h) and its key buffer: scan bytes to the
// flag bytes at 0040h:0017h/0018h, BIOS keys into the 16-word buffer at
// 0040h:001Eh, Ctrl-Break to 0040h:0071h. All its state is in the data area,
// the E0h prefix too (0040h:0096h bit 1, where the AT BIOS keeps it), so this
// is only a view of the machine's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/bios/bios_data.h"
#include "platform/pc/keyboard_controller.h"

namespace platform {

class BiosKeyboard {
 public:
  explicit BiosKeyboard(BiosData& data) : data_(data) {}
  // Power-on: an empty buffer.
  void Reset();
  void Take(const KeyByte& byte);

  bool Push(std::uint16_t key);
  std::optional<std::uint16_t> Peek() const;
  void Pop();
  void Flush();
  std::size_t Waiting() const;
  // What the buffer holds, oldest first, left in it.
  std::vector<std::uint16_t> Contents() const;

 private:
  void TakeScanByte(std::uint8_t value);
  std::uint16_t Next(std::uint16_t pointer) const;

  BiosData& data_;
};

}  // namespace platform
