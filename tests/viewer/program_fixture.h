// Runs the whole viewer on a virtual-clock machine in a fresh current
// directory. The script is a queue of steps: key events typed at the next key
// wait, or at a frame counted from the start of the current viewing. Every
// frame's display is logged (scroll position, dot mode, whether the palette
// shows anything), and the screen is kept at every key wait.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/run.h"
#include "platform/pc/keys.h"
#include "platform/pc/machine.h"
#include "platform/pc/presenter.h"
#include "platform/testing/headless.h"
#include "tests/support/temp_directory.h"
#include "viewer/main.h"

namespace viewer {

struct Screen {
  std::array<std::uint8_t, 80 * 25 * 2> bytes{};
  int cursorRow = 0;  // 1-based
  int cursorColumn = 0;
  bool cursorShown = false;

  std::uint8_t Char(int column, int row) const { return bytes[((row - 1) * 80 + column - 1) * 2]; }
  std::uint8_t Attr(int column, int row) const {
    return bytes[((row - 1) * 80 + column - 1) * 2 + 1];
  }
  std::string Row(int row) const {
    std::string text;
    for (int column = 1; column <= 80; ++column) text += static_cast<char>(Char(column, row));
    return text;
  }
};

struct FrameRecord {
  std::uint64_t frame = 0;
  platform::Picoseconds when = 0;
  int scrollPosition = 0;  // scan lines: start row x 16 + preset row scan
  bool nineDot = true;
  int viewFrame = 0;  // frames since the current viewing's 8-dot mode began; 0 outside
  bool dark = true;   // DAC entries 0-63 all black
  std::string row25;  // the bottom row's characters as shown
  // What an art file's view sets: the DAC's first 64 entries, the attribute
  // palette, blink, the character generator's program-loaded blocks and the
  // blocks attribute bit 3 chooses from, the first two cells and, in block 0,
  // the glyph of the first cell's code.
  std::array<std::uint8_t, 64 * 3> dac{};
  std::array<std::uint8_t, 16> attributePalette{};
  bool blinkEnabled = true;
  std::uint8_t userFontBlocks = 0, fontBlock = 0, fontBlockBright = 0;
  std::array<std::uint8_t, 4> firstCells{};
  std::array<std::uint8_t, 16> firstGlyph{};
};

struct ScriptStep {
  enum Kind { AtKeyWait, AtViewFrame } kind = AtKeyWait;
  int viewFrame = 0;  // AtViewFrame: frames since the viewing's 8-dot mode began
  std::vector<platform::KeyEvent> keys;
};

class ScriptedViewerPresenter final : public platform::Presenter {
 public:
  std::deque<ScriptStep> script;
  std::vector<Screen> atKeyWaits;
  std::vector<FrameRecord> frames;
  int viewings = 0;

  void Present(const platform::DisplayState& display) override {
    if (!frames.empty() && frames.back().frame == display.frameNumber) return;
    FrameRecord record;
    record.frame = display.frameNumber;
    record.when = platform::Machine::Current().Now();
    record.scrollPosition = display.startAddress / 80 * 16 + display.presetRowScan;
    record.nineDot = display.nineDot;
    for (int i = 0; i < 64 * 3 && record.dark; ++i) record.dark = display.dac[i] == 0;
    for (int column = 0; column < 80; ++column)
      record.row25 += static_cast<char>(display.textMemory[(24 * 80 + column) * 2]);
    std::copy_n(display.dac, record.dac.size(), record.dac.begin());
    record.attributePalette = display.attributePalette;
    record.blinkEnabled = display.blinkEnabled;
    record.userFontBlocks = display.userFontBlocks;
    record.fontBlock = display.fontBlock;
    record.fontBlockBright = display.fontBlockBright;
    std::copy_n(display.textMemory, 4, record.firstCells.begin());
    std::copy_n(display.characterGenerator + std::size_t{display.textMemory[0]} * 32, 16,
                record.firstGlyph.begin());
    if (!record.nineDot && (frames.empty() || frames.back().nineDot)) {
      ++viewings;
      viewFrame_ = 0;
    }
    if (!record.nineDot) record.viewFrame = ++viewFrame_;
    frames.push_back(record);
    pendingViewKeys_ = !record.nineDot;
  }
  void Poll(platform::InputSink& sink) override {
    if (!pendingViewKeys_) return;
    pendingViewKeys_ = false;
    while (!script.empty() && script.front().kind == ScriptStep::AtViewFrame &&
           script.front().viewFrame <= viewFrame_) {
      for (const auto& event : script.front().keys) sink.QueueKey(sink.Now(), event);
      script.pop_front();
    }
    // A viewing the script forgot to end would run for ever on the virtual clock.
    if (viewFrame_ > kViewFrameLimit)
      sink.QueueKey(sink.Now(), platform::KeyDown(platform::PcKey::Esc));
  }
  void WaitForInput(std::chrono::nanoseconds) override {}
  void KeyWait(platform::InputSink& sink) override {
    atKeyWaits.push_back(Capture(platform::Machine::Current()));
    // A script that has run out ends the program rather than hang the test.
    if (script.empty() || script.front().kind != ScriptStep::AtKeyWait) {
      sink.QueueKey(sink.Now(), platform::CtrlBreak());
      return;
    }
    for (const auto& event : script.front().keys) sink.QueueKey(sink.Now(), event);
    script.pop_front();
  }

  static Screen Capture(platform::Machine& machine) {
    Screen screen;
    const platform::DisplayState display = machine.Display();
    std::copy_n(display.textMemory, screen.bytes.size(), screen.bytes.begin());
    screen.cursorRow = display.cursorLocation / 80 + 1;
    screen.cursorColumn = display.cursorLocation % 80 + 1;
    screen.cursorShown = (display.cursorStart & 0x20) == 0;
    return screen;
  }

 private:
  static constexpr int kViewFrameLimit = 20000;
  int viewFrame_ = 0;
  bool pendingViewKeys_ = false;
};

// A fresh directory as the current one, a machine, the script; Run gives the exit code.
class ProgramTest : public testing::Test {
 protected:
  ScriptedViewerPresenter presenter;

  void SetUp() override { ASSERT_TRUE(directory_.Entered()); }
  void TearDown() override { platform::dos::SetStartFile({}); }

  void AtKeyWait(std::vector<platform::KeyEvent> keys) {
    presenter.script.push_back({ScriptStep::AtKeyWait, 0, std::move(keys)});
  }
  void AtViewFrame(int frame, std::vector<platform::KeyEvent> keys) {
    presenter.script.push_back({ScriptStep::AtViewFrame, frame, std::move(keys)});
  }
  // Esc held for a few frames: the scroll loop samples the latest scan code.
  void EndViewingAt(int frame) {
    AtViewFrame(frame, {platform::KeyDown(platform::PcKey::Esc)});
    AtViewFrame(frame + 3, {platform::KeyUp(platform::PcKey::Esc)});
  }
  // Enter on the file screen, the name at the prompt.
  void OpenByName(const std::string& name) {
    AtKeyWait(platform::Pressed(platform::PcKey::Enter));
    AtKeyWait(platform::TypedLine(name));
  }

  int Run() {
    platform::Machine machine{platform::MachineOptions{}, presenter};
    exitCode_ = platform::RunOn(machine, ViewerProgram);
    finalScreen = ScriptedViewerPresenter::Capture(machine);
    return exitCode_;
  }

  // How many frames row 25 held `text`.
  int FramesShowing(const std::string& text) const {
    int count = 0;
    for (const FrameRecord& f : presenter.frames) count += f.row25.find(text) != std::string::npos;
    return count;
  }

  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // An ANSI file of `rows` numbered lines.
  static void WriteRows(const std::string& name, int rows) {
    std::string text;
    for (int row = 1; row <= rows; ++row)
      text += "\x1b[1;3" + std::to_string(row % 8) + "mROW " + std::to_string(row) + "\r\n";
    WriteFile(name, text);
  }

  Screen finalScreen;

 private:
  testsupport::TemporaryCurrentDirectory directory_{"viewer_program_"};
  int exitCode_ = -1;
};

}  // namespace viewer
