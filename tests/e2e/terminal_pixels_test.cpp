// The real dadodezi in real pixel terminals on a headless X server: kitty
// (graphics protocol, software OpenGL), xterm as a VT340 at its default
// limits and mlterm (sixel). The file is viewed, the terminal's pixels read
// back where the picture is laid out (the frame columns that a pixel shows
// alone, or dithers with the next) and found in dadodezi-render's PNG of the
// canvas at scan lines that move on their own and fall between character
// rows, black around the picture.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>

#include "tests/e2e/pixel_shot.h"
#include "tests/e2e/x_session.h"

namespace {

namespace fs = std::filesystem;
using namespace x_session;
using testing_png::Picture;
using namespace pixel_shot;

struct Terminal {
  const char* name;
  // The terminal's command line running `script` in `dir`.
  std::function<std::vector<std::string>(const fs::path& dir, const std::string& script)> command;
  // Keys as the terminal would get them typed.
  std::function<std::string(const fs::path& dir, const std::string& window,
                            const std::string& keys)>
      type;
  bool sixel;     // keeps a text row free below the picture
  int tolerance;  // sixel colours go through percentages
};

std::string XdotoolType(const fs::path&, const std::string& window, const std::string& keys);

// Text through kitty's remote control; Esc as a key press, which a lone ESC
// byte under the keyboard protocol is not.
std::string KittyType(const fs::path& dir, const std::string& window, const std::string& keys) {
  if (keys == "\\x1b") return XdotoolType(dir, window, keys);
  return "timeout 20 kitty @ --to unix:" + (dir / "kitty.sock").string() + " send-text '" + keys +
         "'";
}

std::string XdotoolType(const fs::path&, const std::string& window, const std::string& keys) {
  std::string command = "timeout 20 xdotool windowfocus " + window + " 2>/dev/null";
  if (keys == "\\r" || keys == "\\x1b") {
    // Once the viewer has ended, the window is gone: no message about it.
    return command + " && timeout 20 xdotool key --window " + window +
           (keys == "\\r" ? " Return" : " Escape") + " 2>/dev/null";
  }
  return command + " && timeout 20 xdotool type --window " + window + " --delay 40 " + keys;
}

const Terminal kTerminals[] = {
    {"kitty",
     [](const fs::path& dir, const std::string& script) {
       return std::vector<std::string>{"kitty",       "--config=NONE",
                                       "-o",          "allow_remote_control=yes",
                                       "-o",          "initial_window_width=1100",
                                       "-o",          "initial_window_height=850",
                                       "-o",          "remember_window_size=no",
                                       "--listen-on", "unix:" + (dir / "kitty.sock").string(),
                                       "bash",        script};
     },
     KittyType, false, 0},
    {"xterm as a VT340",
     [](const fs::path&, const std::string& script) {
       // At its default limits, which it does not tell: a 1092 x 858 window
       // whose picture at two rows a scan line would pass its largest image.
       return std::vector<std::string>{"xterm",     "-ti",        "vt340", "-b",   "0",
                                       "-geometry", "182x66+0+0", "-e",    "bash", script};
     },
     XdotoolType, true, 3},
    {"mlterm",
     [](const fs::path&, const std::string& script) {
       // Its own background is white: black around the picture is the image's.
       return std::vector<std::string>{"mlterm", "-g", "80x25+0+0", "-e", "bash", script};
     },
     XdotoolType, true, 3},
};

void PrintTo(const Terminal& terminal, std::ostream* out) {
  *out << terminal.name;
}

// Of the four pixels on each side of `area` that lie in the terminal's text
// area (`width` x `height` at `left`, `top` in the shot), those not black.
int NotBlackAround(const Picture& shot, const platform::PixelArea& area, int left, int top,
                   int width, int height) {
  int notBlack = 0;
  auto check = [&](int x, int y) {
    if (x < left || y < top || x >= left + width || y >= top + height) return;
    notBlack += !Near(shot.At(x, y), 0xFF000000u, 3);
  };
  for (int y = area.y - 4; y < area.y + area.height + 4; ++y) {
    for (int d = 1; d <= 4; ++d) {
      check(area.x - d, y);
      check(area.x + area.width - 1 + d, y);
    }
  }
  for (int x = area.x; x < area.x + area.width; ++x) {
    for (int d = 1; d <= 4; ++d) {
      check(x, area.y - d);
      check(x, area.y + area.height - 1 + d);
    }
  }
  return notBlack;
}

class TerminalPixels : public ::testing::TestWithParam<Terminal> {};

TEST_P(TerminalPixels, TheViewerShowsTheRenderedCanvasScanLineByScanLine) {
  const Terminal& terminal = GetParam();
  const std::string program = terminal.command({}, {})[0];
  for (const std::string& tool : {std::string("Xvfb"), std::string("xdotool"),
                                  std::string("import"), std::string("python3"), program}) {
    if (!OnPath(tool.c_str())) GTEST_SKIP() << tool << " is not installed";
  }
  const std::string viewer = std::string(BINARY_DIR) + "/viewer/dadodezi";
  const std::string render = std::string(BINARY_DIR) + "/tools/dadodezi-render";
  if (!fs::exists(viewer)) GTEST_SKIP() << "dadodezi is not built";

  const fs::path dir =
      fs::temp_directory_path() / ("terminal_pixels_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Cleanup {
    fs::path dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{dir};
  fs::copy_file(fs::path(SOURCE_DIR) / "examples" / "SUNSET.ANS", dir / "SUNSET.ANS",
                fs::copy_options::overwrite_existing);
  // The terminal's size in cells and pixels, as the viewer will see it.
  const std::string script = (dir / "run.sh").string();
  std::ofstream(script) << "python3 -c 'import fcntl, struct, termios; r, c, x, y = "
                           "struct.unpack(\"HHHH\", fcntl.ioctl(0, termios.TIOCGWINSZ, bytes(8))); "
                           "print(c, r, x, y)' > size.tmp && mv size.tmp size.txt\n"
                           "exec "
                        << viewer << "\n";

  std::optional<Child> server;
  ASSERT_FALSE(StartXvfb(server, dir, "1280x1024x24").empty()) << "Xvfb did not start";
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the terminal's OpenGL at exit
  ::unsetenv("TMUX");
  ::unsetenv("DADODEZI_GRAPHICS");
  Child shell(terminal.command(dir, script), dir);
  std::string window;
  for (int tries = 0; tries < 200 && window.empty(); ++tries) {
    Pause(100);
    window = Output("xdotool search --onlyvisible --pid " + std::to_string(shell.Pid()) +
                    " 2>/dev/null | tail -1");
  }
  for (int tries = 0; tries < 100 && !fs::exists(dir / "size.txt"); ++tries) Pause(100);
  if (window.empty() || !fs::exists(dir / "size.txt")) {
    GTEST_SKIP() << terminal.name << " did not start here";
  }
  int columns = 0, rows = 0, width = 0, height = 0;
  std::ifstream(dir / "size.txt") >> columns >> rows >> width >> height;
  ASSERT_GT(width, 0) << "the terminal tells no pixel size";
  const int cellWidth = width / columns, cellHeight = height / rows;
  const std::optional<platform::PixelArea> area =
      AreaOf(terminal.sixel, columns, rows, cellWidth, cellHeight);
  ASSERT_TRUE(area) << columns << " x " << rows << " cells of " << cellWidth << " x " << cellHeight;

  Pause(1500);  // the file screen fades in
  auto type = [&](const std::string& keys) {
    EXPECT_EQ(std::system(terminal.type(dir, window, keys).c_str()), 0) << keys;
  };
  type("\\r");
  Pause(300);
  type("sunset.ans");
  type("\\r");

  const std::optional<Picture> rendered = RenderedCanvas(render, dir);
  ASSERT_TRUE(rendered) << "dadodezi-render --png";
  const std::vector<Shown> shown = ShownColumns(area->width, terminal.sixel);
  ASSERT_GE(shown.size(), 40u) << "frame columns to compare";
  const Picture canvas = ColumnsOf(*rendered, shown, false);
  const Picture canvasNext = ColumnsOf(*rendered, shown, true);

  std::optional<int> around;  // pixels around the picture that are not black
  // Shots until one shows a 400-line stretch of the canvas: the first waits
  // out the fade, and a shot may catch the terminal drawing.
  auto positionShown = [&](int shot) -> std::optional<int> {
    const std::string shotPng = (dir / ("shot" + std::to_string(shot) + ".png")).string();
    for (int tries = 0; tries < 60; ++tries) {
      if (ShootWindow(window, shotPng)) {
        // The cells sit somewhere in the window: centred in what is left
        // over (kitty), a border's pixel in (xterm).
        const Picture picture = testing_png::ReadPng(shotPng).value();
        // A place a few scan lines off matches a position as many lines
        // off: the place is the one with the fewest pixels around it that
        // are not black.
        std::optional<int> position;
        for (int dy = 0; dy <= std::max(2, picture.height - height); ++dy) {
          for (int dx = 0; dx <= std::max(2, picture.width - width); ++dx) {
            platform::PixelArea moved = *area;
            moved.x += dx;
            moved.y += dy;
            if (picture.width < moved.x + moved.width || picture.height < moved.y + moved.height) {
              continue;
            }
            const std::vector<int> positions = PositionsShowing(
                canvas, FrameIn(picture, moved, shown), terminal.tolerance, &canvasNext);
            if (positions.empty()) continue;
            const int notBlack = NotBlackAround(picture, moved, dx, dy, width, height);
            if (!position || notBlack < *around) {
              around = notBlack;
              position = positions.front();
            }
          }
        }
        if (position) return position;
      }
      Pause(100);
    }
    return std::nullopt;
  };
  ExpectSwingByScanLines(positionShown);
  if (HasFatalFailure()) return;
  EXPECT_EQ(around, 0) << "pixels around the picture that are not black (in the last shot)";

  // Esc fades out to the file screen, Esc there ends the viewer and the shell.
  // An unoptimised sanitizer build takes most of a minute over the fade.
  std::optional<int> exitCode;
  for (int press = 0; press < 30 && !exitCode; ++press) {
    // A key that can't be typed means the terminal has gone: the viewer is ending.
    const bool typed = std::system(terminal.type(dir, window, "\\x1b").c_str()) == 0;
    exitCode = shell.Wait(std::chrono::seconds(typed ? 2 : 10));
  }
  EXPECT_TRUE(exitCode.has_value()) << "the viewer ended, and the terminal with it";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalPixels, ::testing::ValuesIn(kTerminals),
                         [](const auto& test) {
                           std::string name = test.param.command({}, {})[0];
                           name[0] = char(std::toupper(name[0]));
                           return name;
                         });

}  // namespace
