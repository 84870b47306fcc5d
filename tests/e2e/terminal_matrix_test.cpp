// The real dadodezi in the terminals users have, each on a headless X server
// of its own (ctest runs them side by side), keys typed through the X server
// and the screen read back: the file screen comes up, Enter and Esc show
// within a frame or two of the key (the median of several presses, with room
// for a loaded machine), a file viewed shows the rendered canvas (pixel by
// pixel where the terminal shows pixels, its colours where it shows text
// cells) and moves on its own, a shrink below 80 x 25 and back shows it again,
// and the way out leaves the credits line, the cursor at column 1, nothing of
// the terminal's answers in the shell's input, the keys typed during the
// closing screens for the shell, and the keys typed after it read once.
// A terminal that can't start here is skipped with its reason.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/e2e/pixel_shot.h"
#include "tests/e2e/x_screen.h"
#include "tests/e2e/x_session.h"

namespace {

namespace fs = std::filesystem;
using namespace x_session;
using x_screen::Rect;
using x_screen::XScreen;
using Command = std::vector<std::string>;

enum class Shows { Cells, KittyPixels, SixelPixels };
// Konsole's toolbar above the text.
constexpr int kChrome = 40;
#if defined(__SANITIZE_ADDRESS__)
constexpr double kKeyBoundMs = 700;  // the sanitized viewer draws several times slower
#else
constexpr double kKeyBoundMs = 400;
#endif

struct Terminal {
  const char* name;
  Command (*command)(const std::string& script);
  Shows shows;
  int tolerance;  // colours: sixel goes through percentages, 256 colours are near
};

const Terminal kTerminals[] = {
    {"Kitty",
     [](const std::string& script) {
       return Command{"kitty", "--config=NONE",
                      "-o",    "initial_window_width=1100",
                      "-o",    "initial_window_height=850",
                      "-o",    "remember_window_size=no",
                      "-o",    "enable_audio_bell=no",
                      "bash",  script};
     },
     Shows::KittyPixels, 0},
    // Konsole runs as root and without a session bus (it only warns); Qt's
    // own option sizes the window.
    {"Konsole",
     [](const std::string& script) {
       return Command{"konsole",  "--nofork", "--hide-menubar", "--hide-tabbar", "-qwindowgeometry",
                      "1100x850", "-e",       "bash",           script};
     },
     Shows::KittyPixels, 0},
    {"Xterm",
     [](const std::string& script) {
       return Command{"xterm",      "-tn", "xterm-256color", "-geometry",
                      "100x30+0+0", "-e",  "bash",           script};
     },
     Shows::Cells, 24},
    // At xterm's default limits: its largest sixel image is 1000 x 1000.
    {"XtermVt340",
     [](const std::string& script) {
       return Command{"xterm", "-ti", "vt340", "-geometry", "182x66+0+0", "-e", "bash", script};
     },
     Shows::SixelPixels, 3},
    {"Mlterm",
     [](const std::string& script) {
       return Command{"mlterm", "--sb=false", "-g", "100x30", "-e", "bash", script};
     },
     Shows::SixelPixels, 3},
    {"Alacritty",
     [](const std::string& script) {
       return Command{"alacritty",
                      "-o",
                      "window.dimensions.columns=100",
                      "-o",
                      "window.dimensions.lines=30",
                      "-e",
                      "bash",
                      script};
     },
     Shows::Cells, 24},
    {"St",
     [](const std::string& script) { return Command{"st", "-g", "100x30", "-e", "bash", script}; },
     Shows::Cells, 24},
    {"RxvtUnicode",
     [](const std::string& script) {
       return Command{"urxvt", "-geometry", "100x30", "-e", "bash", script};
     },
     Shows::Cells, 24},
    // Without its D-Bus service a window of its own; no session bus needed.
    {"Xfce4Terminal",
     [](const std::string& script) {
       return Command{
           "xfce4-terminal", "--disable-server", "--geometry", "100x30", "-x", "bash", script};
     },
     Shows::Cells, 24},
    {"Zutty",
     [](const std::string& script) {
       return Command{"zutty", "-geometry", "100x30", "-e", "bash", script};
     },
     Shows::Cells, 24},
};

void PrintTo(const Terminal& terminal, std::ostream* out) {
  *out << terminal.name;
}

// What the shell in the terminal does: tells the size, runs the viewer, and
// once the test has seen the last screen, reads what is waiting in its input
// (raw, nothing echoed), asks where the cursor is, and reads one line.
constexpr const char* kAfterExit = R"PY(
import os, select, termios, tty
saved = termios.tcgetattr(0)
tty.setraw(0, termios.TCSANOW)  # TCSAFLUSH would drop what waits
waiting = b''
while select.select([0], [], [], 0.7)[0]:
    waiting += os.read(0, 1024)
open('waiting.bin', 'wb').write(waiting)
os.write(1, b'\x1b[6n')
reply = b''
while not reply.endswith(b'R') and select.select([0], [], [], 3)[0]:
    reply += os.read(0, 1)
open('position.txt', 'wb').write(reply)
termios.tcsetattr(0, termios.TCSANOW, saved)
)PY";

std::string Script(const fs::path& dir, const std::string& viewer) {
  std::ostringstream script;
  script << "cd '" << dir.string() << "'\n"
         << "python3 -c 'import fcntl, struct, termios; r, c, x, y = struct.unpack(\"HHHH\", "
            "fcntl.ioctl(0, termios.TIOCGWINSZ, bytes(8))); print(c, r, x, y)' > size.tmp && "
            "mv size.tmp size.txt\n"
         << viewer << "\n"
         << "echo $? > code.tmp && mv code.tmp viewer.code\n"
         << "while [ ! -e shot.done ]; do sleep 0.05; done\n"
         << "python3 after_exit.py\n"
         << "touch ready\n"
         << "IFS= read -r -t 30 line; printf '%s' \"$line\" > line.tmp && mv line.tmp line.txt\n"
         << "sleep 600\n";
  return script.str();
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WaitForFile(const fs::path& file, int seconds) {
  for (int tries = 0; tries < seconds * 20; ++tries) {
    if (fs::exists(file)) return true;
    Pause(50);
  }
  return false;
}

// Bytes made visible: control codes as \xNN.
std::string Shown(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

class TerminalMatrix : public ::testing::TestWithParam<Terminal> {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "python3", "bash"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    if (!OnPath(GetParam().command("")[0].c_str())) {
      GTEST_SKIP() << GetParam().command("")[0] << " is not installed";
    }
    viewer_ = std::string(BINARY_DIR) + "/viewer/dadodezi";
    render_ = std::string(BINARY_DIR) + "/tools/dadodezi-render";
    if (!fs::exists(viewer_)) GTEST_SKIP() << "dadodezi is not built";
    dir_ = fs::temp_directory_path() /
           ("terminal_matrix_" + std::string(GetParam().name) + "_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fs::copy_file(fs::path(SOURCE_DIR) / "examples" / "SUNSET.ANS", dir_ / "SUNSET.ANS",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir_ / "after_exit.py") << kAfterExit;
    std::ofstream(dir_ / "run.sh") << Script(dir_, viewer_);
  }
  void TearDown() override {
    screen_.reset();  // before its server goes
    terminal_.reset();
    server_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Starts the X server and the terminal; false (with the reason) when one
  // of them does not come up.
  bool Start(std::string& reason) {
    if (StartXvfb(server_, dir_, "1280x1024x24").empty()) {
      reason = "Xvfb did not start";
      return false;
    }
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);      // GL terminals on a server without a GPU
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the terminal's own leaks at exit
    ::unsetenv("TMUX");
    ::unsetenv("DADODEZI_GRAPHICS");
    ::unsetenv("COLORTERM");
    // The terminals' own sockets and files (alacritty's IPC socket) go with
    // the test's directory instead of staying in /tmp.
    const fs::path runtime = dir_ / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("TMPDIR", runtime.c_str(), 1);
    screen_.emplace();
    if (!screen_->Open()) {
      reason = "the X server can't be read back";
      return false;
    }
    terminal_.emplace(GetParam().command((dir_ / "run.sh").string()), dir_);
    for (int tries = 0; tries < 200 && window_.empty(); ++tries) {
      Pause(100);
      // The top-level window (not the root): the one a resize takes.
      window_ =
          Output("xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | grep -vx " +
                 screen_->Root() + " | tail -1");
    }
    if (window_.empty() || !WaitForFile(dir_ / "size.txt", 10) || !screen_->Where(window_)) {
      reason = "no window or no shell within 30 s";
      return false;
    }
    std::ifstream(dir_ / "size.txt") >> columns_ >> rows_ >> pixelWidth_ >> pixelHeight_;
    rect_ = *screen_->Where(window_);
    // Where the terminal tells no pixel size, its window's share.
    cellWidth_ = pixelWidth_ > 0 ? pixelWidth_ / columns_ : rect_.width / columns_;
    cellHeight_ = pixelHeight_ > 0 ? pixelHeight_ / rows_ : rect_.height / rows_;
    // Keys go to the focus, or to the window under the pointer inside it
    // (xterm's text widget).
    Run("xdotool windowfocus " + window_ + " mousemove " +
        std::to_string(rect_.x + rect_.width / 2) + " " +
        std::to_string(rect_.y + rect_.height / 2));
    return true;
  }

  bool Run(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
  }
  void Key(const char* name) {
    EXPECT_EQ(std::system(("timeout 20 xdotool key " + std::string(name)).c_str()), 0) << name;
  }
  void Type(const char* text) {
    EXPECT_EQ(std::system(("timeout 20 xdotool type --delay 40 " + std::string(text)).c_str()), 0)
        << text;
  }
  // The text area without a toolbar above it (Konsole's), a scroll bar
  // beside it or the border around it, from `top` down.
  Rect Inside(int top) const {
    return {3 * cellWidth_, top, rect_.width - 6 * cellWidth_,
            rect_.height - top - 2 * cellHeight_};
  }
  // The credits' blue on black.
  static int BluePixels(const Picture& shot, const Rect& rect) {
    int blue = 0;
    for (int y = rect.y; y < std::min(shot.height, rect.y + rect.height); ++y) {
      for (int x = rect.x; x < std::min(shot.width, rect.x + rect.width); ++x) {
        const std::uint32_t pixel = shot.At(x, y);
        const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
        blue += b > 100 && b > 2 * r && b > 2 * g ? 1 : 0;
      }
    }
    return blue;
  }
  // A change of more than a cursor or two: something the key did.
  std::size_t Changes() const { return std::size_t(4 * cellWidth_ * cellHeight_); }
  std::optional<Picture> Settled(int seconds,
                                 std::chrono::milliseconds still = std::chrono::milliseconds(400)) {
    return x_screen::Settled(*screen_, rect_, std::size_t(cellWidth_ * cellHeight_), still,
                             std::chrono::seconds(seconds));
  }
  // Grabs until a shot satisfies `holds`; that shot, or nothing within
  // `seconds`.
  template <typename Holds>
  std::optional<Picture> ShotWhere(Holds holds, int seconds) {
    for (int tries = 0; tries < seconds * 10; ++tries) {
      Picture shot = screen_->Grab(rect_);
      if (holds(shot)) return shot;
      Pause(100);
    }
    return std::nullopt;
  }
  // Waits until the window has been resized to `width` x `height` (or near:
  // the terminal rounds to whole cells), and takes its new place.
  bool Resized(int width, int height) {
    for (int tries = 0; tries < 100; ++tries) {
      if (const auto where = screen_->Where(window_);
          where && std::abs(where->width - width) < cellWidth_ &&
          std::abs(where->height - height) < cellHeight_ + kChrome) {
        rect_ = *where;
        return true;
      }
      Pause(100);
    }
    return false;
  }
  std::optional<double> Latency(const char* key) {
    return x_screen::Latency(
        *screen_, rect_, Changes(), [&] { Key(key); }, std::chrono::milliseconds(3000));
  }

  // The frame shown, found in the rendered canvas: the scan line it starts
  // at, or nothing. A sixel terminal that tells its largest image may have
  // the picture laid out beyond xterm's default one.
  std::optional<int> PixelPosition(const Picture& rendered) {
    const bool sixel = GetParam().shows == Shows::SixelPixels;
    std::vector<platform::PixelArea> areas;
    if (const auto area = pixel_shot::AreaOf(sixel, columns_, rows_, cellWidth_, cellHeight_)) {
      areas.push_back(*area);
    }
    if (sixel) {
      if (const auto unbounded =
              platform::FitPicture(columns_ * cellWidth_, (rows_ - 1) * cellHeight_);
          unbounded && (areas.empty() || unbounded->width != areas[0].width)) {
        areas.push_back(*unbounded);
      }
    }
    struct Look {
      platform::PixelArea area;
      std::vector<pixel_shot::Shown> shown;
      Picture canvas, canvasNext;
    };
    std::vector<Look> looks;
    for (const platform::PixelArea& area : areas) {
      Look look{area, pixel_shot::ShownColumns(area.width, sixel), {}, {}};
      look.canvas = pixel_shot::ColumnsOf(rendered, look.shown, false);
      look.canvasNext = pixel_shot::ColumnsOf(rendered, look.shown, true);
      looks.push_back(std::move(look));
    }
    auto positionAt = [&](const Picture& shot, const Look& look, int dx, int dy) {
      platform::PixelArea moved = look.area;
      moved.x += dx;
      moved.y += dy;
      if (shot.width < moved.x + moved.width || shot.height < moved.y + moved.height) {
        return std::optional<int>();
      }
      const std::vector<int> positions =
          PositionsShowing(look.canvas, pixel_shot::FrameIn(shot, moved, look.shown),
                           GetParam().tolerance, &look.canvasNext);
      return positions.empty() ? std::optional<int>() : std::optional<int>(positions.front());
    };
    for (int tries = 0; tries < 40; ++tries) {
      const Picture shot = screen_->Grab(rect_);
      // Where the picture was found before, first: the search is slow (in a
      // sanitized build for seconds, while the view moves on).
      if (found_ && found_->look < looks.size()) {
        if (const auto position = positionAt(shot, looks[found_->look], found_->dx, found_->dy)) {
          return position;
        }
      }
      // The cells sit somewhere in the window: a border's pixels in, or
      // centred in what is left over.
      for (std::size_t i = 0; i < looks.size(); ++i) {
        // A black screen (the fade, a terminal still drawing) would match
        // any black stretch of the canvas.
        const platform::PixelArea& area = looks[i].area;
        if (x_screen::Uniformity(shot, {area.x, area.y, area.width, area.height}) > 0.9) continue;
        for (int dy = 0; dy <= std::max(2, shot.height - rows_ * cellHeight_); ++dy) {
          for (int dx = 0; dx <= std::max(2, shot.width - columns_ * cellWidth_); ++dx) {
            if (const auto position = positionAt(shot, looks[i], dx, dy)) {
              found_ = Found{i, dx, dy};
              return position;
            }
          }
        }
      }
      Pause(100);
    }
    return std::nullopt;
  }

  // Text cells: the PC's 80 x 25 cells show the canvas's colours (no other
  // colour covers much of them), several of them, and the view moves.
  void ExpectCanvasColours(const Picture& canvas, const char* when) {
    std::vector<std::uint32_t> colours;
    for (std::uint32_t pixel : canvas.pixels) {
      if (std::find(colours.begin(), colours.end(), pixel) == colours.end()) {
        colours.push_back(pixel);
      }
    }
    const Rect pc{0, 0, std::min(rect_.width, 80 * cellWidth_ + 4),
                  std::min(rect_.height, 25 * cellHeight_ + 4)};
    auto share = [&](const Picture& shot) {
      std::vector<std::size_t> counts(colours.size());
      std::size_t total = 0, matched = 0;
      for (int y = pc.y; y < pc.height; ++y) {
        for (int x = pc.x; x < pc.width; ++x) {
          ++total;
          for (std::size_t i = 0; i < colours.size(); ++i) {
            if (Near(shot.At(x, y), colours[i], GetParam().tolerance)) {
              ++counts[i];
              ++matched;
              break;
            }
          }
        }
      }
      int major = 0;
      for (std::size_t count : counts) major += count * 100 >= total ? 1 : 0;
      return std::pair<double, int>(double(matched) / double(total), major);
    };
    // Shades (light and medium) mix their colours on the way to the screen.
    // The file screen has the PC's colours too: the view is far from it.
    auto canvasLike = [&](const Picture& shot) {
      const auto [matched, major] = share(shot);
      return matched >= 0.4 && major >= 3 &&
             x_screen::Changed(shot, fileScreen_) * 5 > std::size_t(pc.width * pc.height);
    };
    // The fade in over: two shots a moment apart show the canvas.
    std::optional<Picture> first, second;
    for (int tries = 0; tries < 10 && !second; ++tries) {
      first = ShotWhere(canvasLike, 20);
      if (!first) break;
      Pause(700);
      Picture next = screen_->Grab(rect_);
      if (canvasLike(next)) second = std::move(next);
    }
    ASSERT_TRUE(second) << when << ": the cells show several of the canvas's colours";
    EXPECT_GT(x_screen::Changed(*first, *second), Changes())
        << when << ": the view moves on its own";
  }

  void ExpectCanvas(const Picture& canvas, const char* when) {
    if (GetParam().shows == Shows::Cells) {
      ExpectCanvasColours(canvas, when);
      return;
    }
    // Found once (the fade over), so that the swing's shots come quickly.
    ASSERT_TRUE(PixelPosition(canvas)) << when << ": the canvas shown";
    ExpectSwingByScanLines([&](int) { return PixelPosition(canvas); }, true);
  }

  fs::path dir_;
  std::string viewer_, render_;
  std::optional<Child> server_, terminal_;
  std::optional<XScreen> screen_;
  Picture fileScreen_;  // as it first settled
  struct Found {
    std::size_t look;
    int dx, dy;
  };
  std::optional<Found> found_;  // where the picture was found in the window
  std::string window_;
  Rect rect_;
  int columns_ = 0, rows_ = 0, pixelWidth_ = 0, pixelHeight_ = 0;
  int cellWidth_ = 0, cellHeight_ = 0;
};

TEST_P(TerminalMatrix, FileScreenKeysViewResizeAndTheWayOut) {
  const Terminal& terminal = GetParam();
  std::string reason;
  if (!Start(reason)) GTEST_SKIP() << terminal.name << " can't start here: " << reason;
  const std::optional<Picture> canvas = RenderedCanvas(render_, dir_);
  ASSERT_TRUE(canvas) << "dadodezi-render --png";

  // The file screen, faded in: Enter brings the prompt, Esc there the file
  // screen again.
  // Still for long enough that no frame of the fade in is still to come,
  // however slowly a sanitized build draws them.
  const std::optional<Picture> fileScreen = Settled(40, std::chrono::milliseconds(1500));
  ASSERT_TRUE(fileScreen) << "the file screen settles";
  fileScreen_ = *fileScreen;
  EXPECT_LT(x_screen::Uniformity(*fileScreen, {0, 0, rect_.width, rect_.height}), 0.97)
      << "the file screen shows something";
  std::vector<double> enter, escape;
  for (int round = 0; round < 5; ++round) {
    if (const auto ms = Latency("Return")) enter.push_back(*ms);
    ASSERT_TRUE(Settled(20)) << "the prompt";
    if (const auto ms = Latency("Escape")) escape.push_back(*ms);
    // It fades in from the palette it has, after a second with nothing to
    // see: done once it looks as it did at first.
    ASSERT_TRUE(ShotWhere(
        [&](const Picture& shot) { return x_screen::Changed(shot, *fileScreen) <= Changes(); }, 20))
        << "the file screen again after Esc at the prompt";
  }
  const double enterMs = x_screen::Median(enter), escapeMs = x_screen::Median(escape);
  std::cout << terminal.name << ": Enter " << enterMs << " ms, Esc at the prompt " << escapeMs
            << " ms (medians of 5)\n";
  RecordProperty("enter_ms", std::to_string(enterMs));
  RecordProperty("escape_ms", std::to_string(escapeMs));
  ASSERT_EQ(enter.size(), 5u) << "every Enter showed the prompt";
  ASSERT_EQ(escape.size(), 5u) << "every Esc at the prompt showed the file screen";
  // A frame or two and the 100 ms that tell a lone ESC from a sequence; the
  // rest is room for a loaded machine (well below the second of a key that
  // waits for the next wake-up).
  EXPECT_LT(enterMs, kKeyBoundMs) << "Enter acts at once";
  EXPECT_LT(escapeMs, kKeyBoundMs) << "Esc acts at once";

  // A file viewed.
  ASSERT_TRUE(Latency("Return")) << "the prompt";
  Type("sunset.ans");
  Key("Return");
  ExpectCanvas(*canvas, "viewed");

  // Shrunk below 80 x 25: only the line asking for more room. Grown back:
  // the view again.
  const Rect full = rect_;
  EXPECT_TRUE(Run("xdotool windowsize " + window_ + " " + std::to_string(60 * cellWidth_) + " " +
                  std::to_string(20 * cellHeight_)));
  EXPECT_TRUE(Resized(60 * cellWidth_, 20 * cellHeight_)) << "the window shrinks";
  EXPECT_TRUE(ShotWhere(
      [&](const Picture& shot) { return x_screen::Uniformity(shot, Inside(kChrome)) > 0.9; }, 10))
      << "the shrunk terminal shows one line";
  EXPECT_TRUE(Run("xdotool windowsize " + window_ + " " + std::to_string(full.width) + " " +
                  std::to_string(full.height)));
  EXPECT_TRUE(Resized(full.width, full.height)) << "the window grows back";
  ExpectCanvas(*canvas, "grown back");

  // Esc while viewing: the view moves on its own, so no latency can be read
  // off the screen; it ends in the file screen, still again (not the black
  // between the fades).
  Key("Escape");
  std::optional<Picture> back;
  for (int tries = 0; tries < 10 && !back; ++tries) {
    back = Settled(30);
    if (back && x_screen::Uniformity(*back, {0, 0, rect_.width, rect_.height}) > 0.97) back.reset();
  }
  ASSERT_TRUE(back) << "the file screen after the view";

  // The way out; keys typed during the closing screens are the shell's.
  const std::optional<double> exitEscape = Latency("Escape");
  std::cout << terminal.name << ": Esc on the file screen " << exitEscape.value_or(-1) << " ms\n";
  EXPECT_TRUE(exitEscape) << "Esc on the file screen ends the viewer";
  Type("xy");
  ASSERT_TRUE(WaitForFile(dir_ / "viewer.code", 60)) << "the viewer ended";
  EXPECT_EQ(Read(dir_ / "viewer.code"), "0\n");
  const std::optional<Picture> last = Settled(10);
  ASSERT_TRUE(last) << "the last screen";
  std::ofstream(dir_ / "shot.done");
  // The credits line on row 1 (more than one colour), below the shell's
  // row nothing.
  EXPECT_GE(BluePixels(*last, {0, 0, last->width, 3 * cellHeight_ + kChrome}), 20)
      << "the credits line stays";
  EXPECT_GT(x_screen::Uniformity(*last, Inside(3 * cellHeight_ + kChrome)), 0.999)
      << "nothing else on the screen";
  ASSERT_TRUE(WaitForFile(dir_ / "ready", 20)) << "the shell read its input";
  EXPECT_EQ(Shown(Read(dir_ / "waiting.bin")), "xy")
      << "the shell's input: the keys typed during the closing screens, no answer of the "
         "terminal";
  const std::string position = Read(dir_ / "position.txt");
  EXPECT_NE(position.find(";1R"), std::string::npos)
      << "the cursor in column 1 (the terminal's answer: " << Shown(position) << ")";
  Type("abc");
  Key("Return");
  ASSERT_TRUE(WaitForFile(dir_ / "line.txt", 20)) << "the shell read a line";
  EXPECT_EQ(Shown(Read(dir_ / "line.txt")), "abc") << "keys typed after the exit, once";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalMatrix, ::testing::ValuesIn(kTerminals),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
