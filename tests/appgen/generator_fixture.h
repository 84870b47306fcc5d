// Runs the generator, or a piece of it, on a virtual-clock machine in a
// fresh current directory. Typing is scripted: each group of keys is typed
// at the next key wait, and the screen is kept at every key wait.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/presenter.h"
#include "platform/run.h"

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
};

class ScriptedPresenter final : public platform::Presenter {
 public:
  std::deque<std::vector<platform::KeyEvent>> groups;
  std::vector<Screen> atKeyWaits;

  void Present(const platform::DisplayState&) override {}
  void Poll(platform::InputSink&) override {}
  void WaitForInput(std::chrono::nanoseconds) override {}
  // Keys of a group come 10 us apart; a wait before the last of them has
  // come is a wait inside the group, not the next one.
  void KeyWait(platform::InputSink& sink) override {
    if (sink.Now() < lastQueued_) return;
    atKeyWaits.push_back(Capture(platform::Machine::Current()));
    // A script that has run out ends the program rather than hang the test.
    if (groups.empty()) {
      sink.QueueKey(sink.Now(), platform::CtrlBreak());
      return;
    }
    platform::Picoseconds when = sink.Now();
    for (const auto& event : groups.front()) {
      sink.QueueKey(when, event);
      lastQueued_ = when;
      when += 10 * platform::kPicosecondsPerMicrosecond;
    }
    groups.pop_front();
  }

  static Screen Capture(platform::Machine& machine) {
    Screen screen;
    const platform::DisplayState display = machine.Display();
    std::copy_n(display.textMemory, screen.bytes.size(), screen.bytes.begin());
    screen.cursorRow = display.cursorLocation / 80 + 1;
    screen.cursorColumn = display.cursorLocation % 80 + 1;
    return screen;
  }

 private:
  platform::Picoseconds lastQueued_ = 0;
};

// Keys of a typed text, then Enter.
inline std::vector<platform::KeyEvent> Line(const std::string& text) {
  std::vector<platform::KeyEvent> keys;
  for (char c : text) {
    for (auto& event : platform::TypedCharacter(static_cast<std::uint8_t>(c))) {
      keys.push_back(event);
    }
  }
  keys.push_back(platform::KeyDown(platform::PcKey::Enter));
  return keys;
}

class GeneratorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "rideded-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::current_path(root_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }

  // One line typed at each key wait, in order.
  void Type(const std::vector<std::string>& lines) {
    for (const auto& line : lines) presenter_.groups.push_back(Line(line));
  }
  void TypeKeys(std::vector<platform::KeyEvent> keys) {
    presenter_.groups.push_back(std::move(keys));
  }

  // Runs `entry` to its end; keeps the last screen, the speaker and the time.
  int Run(platform::ProgramEntry entry) {
    platform::Machine machine({platform::ClockMode::Virtual, true}, presenter_);
    const int code = platform::RunOn(machine, entry);
    last_ = ScriptedPresenter::Capture(machine);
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

  std::filesystem::path previous_;
  std::filesystem::path root_;
  ScriptedPresenter presenter_;
  Screen last_;
  std::vector<platform::SpeakerChange> speaker_;
  platform::Picoseconds endTime_ = 0;
};

}  // namespace appgen
