// The real dadodezi in a window on a headless X server viewing a BIN and an
// XBin with its own palette and font: the window shows, pixel for pixel, what
// dadodezi-render exports of the same file, the font through the adapter's
// character generator and the palette through the DAC.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/e2e/x_session.h"
#include "tests/tools/png_reader.h"
#include "tests/tools/sauce_record.h"

namespace {

namespace fs = std::filesystem;
using namespace x_session;
using testing_png::Picture;

constexpr int kColumns = 80, kRows = 25;

// Shaded blocks and letters on coloured backgrounds, 80 x 25, SAUCE width 80.
std::string BinFile() {
  std::string cells;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      cells += static_cast<char>(column % 4 == 3 ? 'A' + row : 0xB0 + column % 3);
      cells += static_cast<char>((column % 15 + 1) | (row % 7) << 4);
    }
  }
  return cells + "\x1A" + tools::SauceRecordBytes(5, kColumns / 2, 0, 0);
}

// Every code in turn through a font of stripes unlike any code page 437
// glyph, in a palette of its own.
std::string XBinFile() {
  std::string file = "XBIN\x1A";
  for (int value : {kColumns, kRows}) file += {static_cast<char>(value), static_cast<char>(value >> 8)};
  file += {16, 0x03};  // 16-row font; palette and font follow, cells raw
  for (int i = 0; i < 16; ++i) {
    file += {static_cast<char>(i * 4), static_cast<char>(63 - i * 4), static_cast<char>(i * 9 % 64)};
  }
  for (int glyph = 0; glyph < 256; ++glyph) {
    for (int row = 0; row < 16; ++row) file += static_cast<char>((glyph * 7 + row * 13) & 0xFF);
  }
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      file += static_cast<char>((row * kColumns + column) % 256);
      file += static_cast<char>(column % 15 + 1);
    }
  }
  return file;
}

TEST(ArtWindow, ABinAndAnXBinWithItsFontShowAsTheirExport) {
  const WindowTest setting("art_window");
  if (const std::string missing = setting.Missing(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string& viewer = setting.viewer;
  const std::string& render = setting.render;
  const fs::path& dir = setting.dir;
  std::ofstream(dir / "ART.BIN", std::ios::binary) << BinFile();
  std::ofstream(dir / "PIC.XB", std::ios::binary) << XBinFile();

  std::optional<Child> server;
  ASSERT_FALSE(StartXvfb(server, dir, "1280x1024x24").empty()) << "Xvfb did not start";
  WindowTest::ForTheWindow();
  Child program({viewer}, dir);
  const std::string window = SteadyWindowOf(program);
  ASSERT_FALSE(window.empty()) << "no window appeared";
  auto keys = [&](const std::string& what) {
    return std::system(("timeout 20 xdotool windowfocus " + window + " 2>/dev/null && timeout 20 xdotool " +
                        what + " 2>/dev/null")
                           .c_str()) == 0;
  };

  for (const std::string name : {"ART.BIN", "PIC.XB"}) {
    const std::string png = (dir / (name + ".png")).string();
    ASSERT_EQ(std::system((render + " --png " + png + " " + (dir / name).string()).c_str()), 0);
    const std::optional<Picture> exported = testing_png::ReadPng(png);
    ASSERT_TRUE(exported && exported->height == 400) << name;

    const std::string shot = (dir / "shot.png").string();
    auto showsExport = [&] {
      if (!ShootWindow(window, shot)) return false;
      const Picture frame = FrameInWindow(testing_png::ReadPng(shot).value());
      // The DAC's 6-bit colours may round one step apart from the export's.
      return !PositionsShowing(*exported, frame, 2).empty();
    };
    // The file screen fades in; Enter there opens the prompt.
    Pause(2000);
    keys("key --window " + window + " Return");
    Pause(300);
    keys("type --window " + window + " --delay 40 " + name);
    keys("key --window " + window + " Return");
    bool shown = false;
    for (int tries = 0; tries < 100 && !shown; ++tries) {
      Pause(100);
      shown = showsExport();
    }
    ASSERT_TRUE(shown) << name << " never showed as its export";
    // Esc fades it out and brings the file screen back (a press between two
    // samples of the keyboard controller may go unseen: again until it has).
    bool gone = false;
    for (int press = 0; press < 5 && !gone; ++press) {
      keys("key --window " + window + " Escape");
      Pause(2000);
      gone = !showsExport();
    }
    ASSERT_TRUE(gone) << name << " stayed after Esc";
  }
  std::optional<int> exitCode;
  for (int press = 0; press < 20 && !exitCode; ++press) {
    const bool sent = keys("key --window " + window + " Escape");
    exitCode = program.Wait(std::chrono::seconds(sent ? 2 : 10));
  }
  EXPECT_EQ(exitCode, std::optional<int>(0));
}

}  // namespace
