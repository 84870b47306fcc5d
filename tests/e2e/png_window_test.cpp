// The real dadodezi in a window on a headless X server: a name typed at its
// prompt, the file viewed, the window's pixels read back and found, pixel
// for pixel, in dadodezi-render's PNG of the same canvas at some scan line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/x_session.h"
#include "tests/tools/png_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace x_session;
using testing_png::Picture;

TEST(PngWindow, TheViewerInAWindowShowsTheRenderedCanvasScanLineByScanLine) {
  const WindowTest setting("png_window");
  if (const std::string missing = setting.Missing(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string& viewer = setting.viewer;
  const std::string& render = setting.render;
  const fs::path& dir = setting.dir;
  fs::copy_file(fs::path(SOURCE_DIR) / "examples" / "SUNSET.ANS", dir / "SUNSET.ANS",
                fs::copy_options::overwrite_existing);

  // The X server picks a free display and names it.
  std::optional<Child> server;
  ASSERT_FALSE(StartXvfb(server, dir, "1280x1024x24").empty()) << "Xvfb did not start";

  WindowTest::ForTheWindow();
  Child program({viewer}, dir);
  const std::string window = SteadyWindowOf(program);
  ASSERT_FALSE(window.empty()) << "no window appeared";
  Pause(1500);  // the file screen fades in
  auto keys = [&](const std::string& what) {
    EXPECT_EQ(
        std::system(("timeout 20 xdotool windowfocus " + window + " && timeout 20 xdotool " + what)
                        .c_str()),
        0);
  };
  keys("key --window " + window + " Return");
  Pause(300);
  keys("type --window " + window + " --delay 40 sunset.ans");
  keys("key --window " + window + " Return");

  const std::optional<Picture> rendered = RenderedCanvas(render, dir);
  ASSERT_TRUE(rendered) << "dadodezi-render --png";
  const Picture& canvas = *rendered;

  // Shots until one shows a 400-line stretch of the canvas: the first waits
  // out the fades (longer in a loaded or sanitizer build), and a shot taken
  // while the window is being redrawn may mix two frames.
  auto positionShown = [&](int shot) -> std::optional<int> {
    const std::string shotPng = (dir / ("shot" + std::to_string(shot) + ".png")).string();
    for (int tries = 0; tries < 60; ++tries) {
      if (ShootWindow(window, shotPng)) {
        const Picture frame = FrameInWindow(testing_png::ReadPng(shotPng).value());
        const std::vector<int> positions = PositionsShowing(canvas, frame);
        if (!positions.empty()) return positions.front();
      }
      Pause(100);
    }
    return std::nullopt;
  };
  ExpectSwingByScanLines(positionShown);
  if (HasFatalFailure()) return;

  // Esc fades the picture out and brings back the file screen; Esc there
  // ends the viewer. Esc is pressed until it has: a press while the viewer
  // still masks the keyboard reaches only port 60h, and a slow (sanitizer)
  // build, drawing a 1280 x 960 window unoptimised, fades and tears down for longer.
  std::optional<int> exitCode;
  for (int press = 0; press < 20 && !exitCode; ++press) {
    // A key that can't be sent means the window has gone: the viewer is ending.
    const bool sent =
        std::system(
            ("timeout 20 xdotool key --window " + window + " Escape 2>/dev/null").c_str()) == 0;
    exitCode = program.Wait(std::chrono::seconds(sent ? 2 : 10));
  }
  EXPECT_EQ(exitCode, std::optional<int>(0));
}

}  // namespace
