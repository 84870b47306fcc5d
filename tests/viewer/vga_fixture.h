// A fresh machine per test on the virtual clock, shown by a presenter that
// keeps what each frame showed: where the display started, the cell width and
// the first 64 DAC entries.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/presenter.h"
#include "platform/pc/time.h"

namespace viewer {

struct ShownFrame {
  std::uint64_t number = 0;
  std::uint16_t startAddress = 0;
  std::uint8_t presetRowScan = 0;
  bool nineDot = true;
  std::array<std::uint8_t, 192> dac{};

  // The scan-line position the frame showed.
  std::uint32_t Position() const { return startAddress / 80u * 16u + presetRowScan; }
};

class RecordingPresenter final : public platform::Presenter {
 public:
  void Present(const platform::DisplayState& display) override {
    ShownFrame frame;
    frame.number = display.frameNumber;
    frame.startAddress = display.startAddress;
    frame.presetRowScan = display.presetRowScan;
    frame.nineDot = display.nineDot;
    for (std::size_t i = 0; i < frame.dac.size(); ++i) frame.dac[i] = display.dac[i];
    frames.push_back(frame);
  }
  void Poll(platform::InputSink&) override {}
  void WaitForInput(std::chrono::nanoseconds) override {}
  void Teletype(std::uint8_t character) override {
    teletype.push_back(static_cast<char>(character));
  }

  std::vector<ShownFrame> frames;
  std::string teletype;
};

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(true); }

  void Build(bool vga) {
    machine_.reset();
    presenter_ = RecordingPresenter{};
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

  RecordingPresenter presenter_;
  std::unique_ptr<platform::Machine> machine_;
};

}  // namespace viewer
