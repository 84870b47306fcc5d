#include "platform/bios/bios_keyboard.h"

namespace platform {

namespace {

// Flag byte 0017h bits.
constexpr std::uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;
constexpr std::uint8_t kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40, kInsert = 0x80;

std::uint8_t ShiftBit(std::uint8_t code, bool extended) {
  switch (code) {
    case 0x2A: return extended ? 0 : kLeftShift;  // E0 2A: a grey key's fake shift
    case 0x36: return extended ? 0 : kRightShift;
    case 0x1D: return kCtrl;
    case 0x38: return kAlt;
    default: return 0;
  }
}

std::uint8_t LockBit(std::uint8_t code, bool extended) {
  switch (code) {
    case 0x46: return extended ? 0 : kScrollLock;  // E0 46 is Break
    case 0x45: return kNumLock;
    case 0x3A: return kCapsLock;
    case 0x52: return kInsert;
    default: return 0;
  }
}

}  // namespace

void BiosKeyboard::Reset() {
  data_.SetWord(bda::kKeyBufferHead, bda::kKeyBufferStart);
  data_.SetWord(bda::kKeyBufferTail, bda::kKeyBufferStart);
  data_.SetWord(bda::kBufferStartPointer, bda::kKeyBufferStart);
  data_.SetWord(bda::kBufferEndPointer, bda::kKeyBufferEnd);
}

void BiosKeyboard::Take(const KeyByte& byte) {
  if (byte.hasByte) TakeScanByte(byte.value);
  if (!byte.endsEvent) return;
  if (byte.ctrlBreak) {
    // As the BIOS does: the buffer emptied, a zero word in it, the flag set.
    Flush();
    Push(0x0000);
    data_.SetByte(bda::kBreakFlag, static_cast<std::uint8_t>(data_.Byte(bda::kBreakFlag) | 0x80));
    return;
  }
  if (byte.biosKey) Push(*byte.biosKey);
}

void BiosKeyboard::TakeScanByte(std::uint8_t value) {
  const std::uint8_t flags3 = data_.Byte(bda::kKeyboardFlags3);
  if (value == 0xE0) {
    data_.SetByte(bda::kKeyboardFlags3, static_cast<std::uint8_t>(flags3 | bda::kLastWasE0));
    return;
  }
  const bool extended = (flags3 & bda::kLastWasE0) != 0;
  data_.SetByte(bda::kKeyboardFlags3, static_cast<std::uint8_t>(flags3 & ~bda::kLastWasE0));
  const bool release = (value & 0x80) != 0;
  const auto code = static_cast<std::uint8_t>(value & 0x7F);
  std::uint8_t flags = data_.Byte(bda::kKeyboardFlags);
  std::uint8_t held = data_.Byte(bda::kKeyboardFlags2);
  if (const std::uint8_t bit = ShiftBit(code, extended)) {
    flags = static_cast<std::uint8_t>(release ? flags & ~bit : flags | bit);
  } else if (const std::uint8_t lock = LockBit(code, extended)) {
    // A lock toggles once per press; its repeats find it held (0018h).
    if (release) {
      held = static_cast<std::uint8_t>(held & ~lock);
    } else if ((held & lock) == 0) {
      held = static_cast<std::uint8_t>(held | lock);
      flags = static_cast<std::uint8_t>(flags ^ lock);
    }
  }
  data_.SetByte(bda::kKeyboardFlags, flags);
  data_.SetByte(bda::kKeyboardFlags2, held);
}

std::uint16_t BiosKeyboard::Next(std::uint16_t pointer) const {
  pointer = static_cast<std::uint16_t>(pointer + 2);
  return pointer >= bda::kKeyBufferEnd ? bda::kKeyBufferStart : pointer;
}

bool BiosKeyboard::Push(std::uint16_t key) {
  const std::uint16_t tail = data_.Word(bda::kKeyBufferTail);
  const std::uint16_t next = Next(tail);
  if (next == data_.Word(bda::kKeyBufferHead)) return false;  // full: the key is lost
  data_.SetWord(tail, key);
  data_.SetWord(bda::kKeyBufferTail, next);
  return true;
}

std::optional<std::uint16_t> BiosKeyboard::Peek() const {
  const std::uint16_t head = data_.Word(bda::kKeyBufferHead);
  if (head == data_.Word(bda::kKeyBufferTail)) return std::nullopt;
  return data_.Word(head);
}

void BiosKeyboard::Pop() {
  const std::uint16_t head = data_.Word(bda::kKeyBufferHead);
  if (head != data_.Word(bda::kKeyBufferTail)) data_.SetWord(bda::kKeyBufferHead, Next(head));
}

void BiosKeyboard::Flush() {
  data_.SetWord(bda::kKeyBufferHead, data_.Word(bda::kKeyBufferTail));
}

std::size_t BiosKeyboard::Waiting() const {
  const int used = data_.Word(bda::kKeyBufferTail) - data_.Word(bda::kKeyBufferHead);
  const int size = bda::kKeyBufferEnd - bda::kKeyBufferStart;
  return static_cast<std::size_t>((used + size) % size / 2);
}

std::vector<std::uint16_t> BiosKeyboard::Contents() const {
  std::vector<std::uint16_t> keys;
  const std::uint16_t tail = data_.Word(bda::kKeyBufferTail);
  for (std::uint16_t at = data_.Word(bda::kKeyBufferHead); at != tail && keys.size() < 16;
       at = Next(at)) {
    keys.push_back(data_.Word(at));
  }
  return keys;
}

}  // namespace platform
