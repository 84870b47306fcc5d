// A fresh machine per test on the virtual clock, shown by the headless
// presenter (its time limit ends a stuck loop), and what each frame showed:
// where the display started, the cell width and the first 64 DAC entries.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/time.h"
#include "platform/testing/headless.h"

namespace viewer {

struct ShownFrame {
  std::uint64_t number = 0;
  std::uint16_t startAddress = 0;
  std::uint8_t presetRowScan = 0;
  bool nineDot = true;
  std::array<std::uint8_t, 192> dac{};

  static ShownFrame Of(const platform::DisplayState& display) {
    ShownFrame frame;
    frame.number = display.frameNumber;
    frame.startAddress = display.startAddress;
    frame.presetRowScan = display.presetRowScan;
    frame.nineDot = display.nineDot;
    std::copy_n(display.dac, frame.dac.size(), frame.dac.begin());
    return frame;
  }
  // The scan-line position the frame showed.
  std::uint32_t Position() const { return startAddress / 80u * 16u + presetRowScan; }
};

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(true); }

  void Build(bool vga) {
    machine_.reset();
    presenter_ = platform::HeadlessPresenter{};
    frames_.clear();
    presenter_.OnFrame([this](const platform::DisplayState& display) {
      frames_.push_back(ShownFrame::Of(display));
    });
    machine_ = std::make_unique<platform::Machine>(
        platform::MachineOptions{platform::ClockMode::Virtual, vga}, presenter_);
  }

  platform::Machine& machine() { return *machine_; }
  platform::Picoseconds Now() const { return machine_->Now(); }
  // A key event `delay` after now.
  void KeyAt(platform::Picoseconds delay, const platform::KeyEvent& event) {
    machine_->QueueKey(Now() + delay, event);
  }
  std::array<std::uint8_t, 3> Dac(int index) const {
    const std::uint8_t* dac = machine_->Dac();
    return {dac[3 * index], dac[3 * index + 1], dac[3 * index + 2]};
  }

  platform::HeadlessPresenter presenter_;
  std::vector<ShownFrame> frames_;
  std::unique_ptr<platform::Machine> machine_;
};

}  // namespace viewer
