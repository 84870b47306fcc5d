// Runs the generator, or a piece of it, on a virtual-clock machine with the
// headless presenter in a fresh current directory. Each group of keys is
// typed at the next key wait, and the screen is kept at every key wait.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/headless.h"
#include "platform/pc/keys.h"
#include "platform/pc/machine.h"
#include "platform/pc/presenter.h"
#include "platform/dos/run.h"
#include "tests/support/temp_directory.h"

namespace appgen {

inline constexpr int kCells = 80 * 25;

struct Screen {
  std::array<std::uint8_t, kCells * 2> bytes{};
  int cursorRow = 0;  // 1-based
  int cursorColumn = 0;

  std::string Row(int row) const {
    std::string text;
    for (int column = 1; column <= 80; ++column) text += static_cast<char>(Char(row, column));
    return text;
  }
  std::uint8_t Char(int row, int column) const { return bytes[((row - 1) * 80 + column - 1) * 2]; }
  std::uint8_t Attr(int row, int column) const {
    return bytes[((row - 1) * 80 + column - 1) * 2 + 1];
  }

  static Screen Of(const platform::DisplayState& display) {
    Screen screen;
    std::copy_n(display.textMemory, screen.bytes.size(), screen.bytes.begin());
    screen.cursorRow = display.cursorLocation / 80 + 1;
    screen.cursorColumn = display.cursorLocation % 80 + 1;
    return screen;
  }
};

// Keys of a typed text, then Enter.
inline std::vector<platform::KeyEvent> Line(const std::string& text) {
  std::vector<platform::KeyEvent> keys = platform::TypedText(text);
  keys.push_back(platform::KeyDown(platform::PcKey::Enter));
  return keys;
}

class GeneratorRun : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(directory_.Entered()); }

  // A new script for the next run.
  void NewScript() { presenter_ = platform::HeadlessPresenter{}; }
  // One line typed at each key wait, in order.
  void Type(const std::vector<std::string>& lines) {
    for (const auto& line : lines) presenter_.AtKeyWait(Line(line));
  }
  void TypeKeys(std::vector<platform::KeyEvent> keys) { presenter_.AtKeyWait(std::move(keys)); }

  // Runs `entry` to its end; keeps the screens at the key waits, the last
  // screen, the speaker and the time. A used-up script ends the run with
  // platform::kInputExhausted.
  int Run(platform::ProgramEntry entry) {
    // A key wait shows the screen just before it asks the script, so the
    // last frame before wait k is the screen at wait k.
    atKeyWaits_.clear();
    presenter_.OnFrame([this](const platform::DisplayState& display) {
      atKeyWaits_.resize(presenter_.KeyWaits() + 1);
      atKeyWaits_.back() = Screen::Of(display);
    });
    platform::Machine machine({platform::ClockMode::Virtual, true}, presenter_);
    const int code = platform::RunOn(machine, entry);
    atKeyWaits_.resize(presenter_.KeyWaits());
    last_ = Screen::Of(machine.Display());
    speaker_ = machine.SpeakerTimeline();
    endTime_ = machine.Now();
    return code;
  }

  static std::string Slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  testsupport::TemporaryCurrentDirectory directory_{"rideded-"};
  platform::HeadlessPresenter presenter_;
  std::vector<Screen> atKeyWaits_;
  Screen last_;
  std::vector<platform::SpeakerChange> speaker_;
  platform::Picoseconds endTime_ = 0;
};

}  // namespace appgen
