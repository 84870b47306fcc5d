// The terminal presenter on a pty whose other end plays a pixel terminal: it
// answers the start-up queries as kitty or as a VT340 would, reads all the
// presenter writes, decodes it (graphics commands into a model image store,
// sixel images into pixels) and compares it with the frame builder's frames
// of a scroll by scan lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/frame/font_system.h"
#include "platform/terminal/terminal_presenter.h"
#include "tests/platform/terminal/pixels/graphics_terminal_model.h"
#include "tests/platform/terminal/pixels/pixel_screen_fixture.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::KittyTerminalModel;
using testing::PixelScreen;

// What the presenter's side writes after each frame, and the key that asks
// for the next: the terminal side knows where a frame ends, and a sixel
// image's device-attributes reply is read before the next frame.
constexpr std::string_view kFrameEnd = "\x1b]frame-end\x07";
constexpr char kNextKey = 'n';
// Only a hang reaches it: a loaded machine or the sanitizer build may take
// many seconds over a dithered sixel image.
constexpr auto kTimeout = std::chrono::seconds(60);

struct PixelTerminal {
  const char* name;
  winsize size;
  // The answers to the start-up query, in the order the terminal gives them.
  std::string answers;
};

// kitty: the graphics query of direct data answered OK, the local media
// refused (so nothing is left to clean up but what the query made), the
// sizes in TIOCGWINSZ and CSI 14 t / 16 t, then the device attributes. The
// keyboard-protocol query stays unanswered: the test types legacy keys.
const PixelTerminal kKitty = {
    "kitty",
    {25, 80, 640, 400},
    "\x1b_Gi=31;OK\x1b\\\x1b_Gi=32;EBADF:refused\x1b\\\x1b_Gi=33;EBADF:refused\x1b\\"
    "\x1b[4;400;640t\x1b[6;16;8t\x1b[?62;c"};
// xterm as a VT340: no kitty answer, pixels only through CSI 14 t / 16 t, the
// largest sixel image, device attributes listing 4.
const PixelTerminal kVt340 = {
    "VT340",
    {26, 80, 0, 0},
    "\x1b[4;416;640t\x1b[6;16;8t\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;22c"};

struct CountKeys : InputSink {
  void QueueKey(Picoseconds, const KeyEvent& event) override { keys += event.biosKey.has_value(); }
  Picoseconds Now() const override { return now; }
  int keys = 0;
  Picoseconds now = 0;
};

// The presenter's side, in the child: each scan line of `lines` presented,
// the frame's end marked, the next key awaited.
[[noreturn]] void PresentScroll(PixelScreen& screen, const std::vector<int>& lines) {
  auto presenter = MakeTerminalPresenter();
  if (!presenter || !presenter->Usable()) _exit(2);
  CountKeys sink;
  for (const int line : lines) {
    screen.ScrollTo(line);
    presenter->Present(screen.display);
    presenter->KeyWait(sink);
    if (write(STDOUT_FILENO, kFrameEnd.data(), kFrameEnd.size()) != ssize_t(kFrameEnd.size())) {
      _exit(3);
    }
    const int before = sink.keys;
    for (int wait = 0; sink.keys == before; ++wait) {
      if (wait == 400) _exit(4);
      presenter->WaitForInput(std::chrono::milliseconds(50));
      sink.now += 1'000'000'000;
      presenter->Poll(sink);
    }
  }
  presenter.reset();  // the way out: images deleted, the terminal restored
  _exit(0);
}

class PixelTerminalPty : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto font = LoadSystemFont(error);
    if (!font) GTEST_SKIP() << error;
    screen_.font = *font;
    char name[] = "/tmp/pixel-pty-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    tmp_ = name;
  }

  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (!tmp_.empty()) fs::remove_all(tmp_);
  }

  // Starts the presenter on a new pty of `terminal`'s size (`graphics`: the
  // user's choice of protocol, if any).
  void Start(const PixelTerminal& terminal, const std::vector<int>& lines,
             const char* graphics = nullptr) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &terminal.size), 0);
    const std::string slave = ptsname(master_);
    deadline_ = std::chrono::steady_clock::now() + kTimeout;
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      alarm(90);  // never outlives a test that lost it
      setsid();
      const int fd = open(slave.c_str(), O_RDWR);
      if (fd < 0) _exit(1);
      dup2(fd, STDIN_FILENO);
      dup2(fd, STDOUT_FILENO);
      close(fd);
      close(master_);
      setenv("TERM", "xterm-256color", 1);
      setenv("TMPDIR", tmp_.c_str(), 1);
      unsetenv("TMUX");
      unsetenv("DADODEZI_GRAPHICS");
      if (graphics) setenv("DADODEZI_GRAPHICS", graphics, 1);
      PresentScroll(screen_, lines);
    }
  }

  // What the presenter writes up to `mark` (left out), or to its end.
  std::string ReadUntil(std::string_view mark) {
    while (true) {
      const std::size_t found = mark.empty() ? std::string::npos : read_.find(mark);
      if (found != std::string::npos) {
        std::string bytes = read_.substr(0, found);
        read_.erase(0, found + mark.size());
        return bytes;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline_ - std::chrono::steady_clock::now());
      pollfd readable{master_, POLLIN, 0};
      if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0) {
        ADD_FAILURE() << "no " << (mark.empty() ? "end" : "mark") << " in time";
        return std::exchange(read_, {});
      }
      char buffer[65536];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) {  // EIO: the child has closed the pty
        if (!mark.empty()) ADD_FAILURE() << "the presenter ended early";
        return std::exchange(read_, {});
      }
      read_.append(buffer, std::size_t(n));
    }
  }

  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  // Answers the start-up query, which ends with the device-attributes request.
  void AnswerQuery(const PixelTerminal& terminal) {
    const std::string query = ReadUntil("\x1b[c");
    EXPECT_NE(query.find("\x1b_Ga=q,"), std::string::npos) << "the kitty graphics query";
    Type(terminal.answers);
  }

  // The rest, and the presenter's exit status.
  std::string Finish() {
    std::string rest = ReadUntil({});
    const pid_t presenter = child_;
    int status = -1;
    while (waitpid(child_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline_) break;
      usleep(1000);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    if (WIFEXITED(status)) child_ = -1;
    EXPECT_TRUE(fs::is_empty(tmp_)) << "a temporary file left";
    const std::string ours = "-" + std::to_string(presenter) + "-";
    std::error_code noShm;  // where /dev/shm is missing, nothing is left in it
    for (const auto& entry : fs::directory_iterator("/dev/shm", noShm)) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.starts_with("dadodezi-") && name.find(ours) != std::string::npos)
          << entry.path() << " left";
    }
    return rest;
  }

  Frame Expected(const PixelArea& area, Smoothing smoothing) const {
    return screen_.Expected(area, smoothing);
  }

  PixelScreen screen_;
  std::string tmp_;
  int master_ = -1;
  pid_t child_ = -1;
  std::string read_;
  std::chrono::steady_clock::time_point deadline_;
};

// A scroll down over a row's end and back up: scan lines one apart.
const std::vector<int> kScroll = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                  12, 13, 14, 15, 16, 17, 18, 17, 16, 15, 14};

TEST_F(PixelTerminalPty, KittyShowsTheFramesAsPlacementsOneScanLineApart) {
  Start(kKitty, kScroll);
  AnswerQuery(kKitty);
  const PixelArea area = *FitPicture(640, 400);
  KittyTerminalModel terminal;
  std::size_t most = 0;
  std::optional<KittyTerminalModel::Placement> last;
  for (std::size_t frame = 0; frame < kScroll.size(); ++frame) {
    const int line = kScroll[frame];
    SCOPED_TRACE(::testing::Message() << "scan line " << line);
    const std::string bytes = ReadUntil(kFrameEnd);
    const int sent = terminal.transmissions;
    terminal.Feed(bytes);
    ASSERT_EQ(terminal.placements.size(), 1u);
    const auto& placed = terminal.placements.begin()->second;
    const auto shown = terminal.Shown(terminal.placements.begin()->first);
    ASSERT_TRUE(shown);
    screen_.ScrollTo(line);
    EXPECT_EQ(shown->pixels, Expected(area, Smoothing::Blend).pixels);
    // The first scroll sends all of memory; from then on, placements only.
    if (frame >= 2) {
      EXPECT_EQ(terminal.transmissions, sent);
      EXPECT_EQ(placed.command.Key("i"), last->command.Key("i"));
      const int step = line - kScroll[frame - 1];
      EXPECT_EQ(std::abs(step), 1);
      EXPECT_EQ(placed.command.Number("y") - last->command.Number("y"), step * area.lineHeight);
      EXPECT_LE(bytes.size(), 200u) << "bytes for a scan line";
      most = std::max(most, bytes.size());
    }
    last = placed;
    Type(std::string(1, kNextKey));
  }
  EXPECT_EQ(terminal.transmissions, 2);
  EXPECT_EQ(terminal.media, (std::vector<std::string>{"d", "d"})) << "local media refused";
  terminal.Feed(Finish());
  EXPECT_TRUE(terminal.images.empty()) << "deleted on the way out";
  std::printf("kitty: at most %zu bytes a scan line of scroll\n", most);
}

TEST_F(PixelTerminalPty, SixelImagesAreTheFramesOneAtATime) {
  const std::vector<int> lines = {0, 1, 2, 17};
  Start(kVt340, lines);
  AnswerQuery(kVt340);
  // A text row kept free below: 640 x 400, the picture 533 wide at 53; the
  // image over the cells under it, from column 7, 5 pixels in.
  const PixelArea area = *FitPicture(640, 400);
  for (const int line : lines) {
    SCOPED_TRACE(::testing::Message() << "scan line " << line);
    const std::string bytes = ReadUntil(kFrameEnd);
    EXPECT_EQ(bytes.find("\x1b_G"), std::string::npos) << "no kitty commands";
    ASSERT_EQ(bytes.rfind("\x1bP"), bytes.find("\x1bP")) << "one image a frame";
    ASSERT_TRUE(bytes.ends_with("\x1b\\\x1b[c")) << "the image, then the pacing request";
    screen_.ScrollTo(line);
    testing::ExpectPicture(testing::DecodeSixel(testing::SixelImageOf(bytes)),
                           Expected(area, Smoothing::Dither), 5, 0, 544, 400);
    EXPECT_EQ(testing::SixelCellOf(bytes), std::pair(7, 1));
    Type("\x1b[?63;1;2;4;6;9;15;22c");
    Type(std::string(1, kNextKey));
  }
  const std::string rest = Finish();
  EXPECT_NE(rest.find("\x1b[2J"), std::string::npos) << "the picture cleared on the way out";
}

// Below 80 x 25 the screen is cells with a line asking for more room (keys
// wait meanwhile); grown back, the picture is pixels again, laid out anew.
TEST_F(PixelTerminalPty, PixelsComeBackWhenTheTerminalGrowsAgain) {
  for (const PixelTerminal* terminal : {&kKitty, &kVt340}) {
    SCOPED_TRACE(terminal->name);
    const bool sixel = terminal == &kVt340;
    read_.clear();
    Start(*terminal, {0, 0});
    AnswerQuery(*terminal);
    KittyTerminalModel kitty;
    const PixelArea area = *FitPicture(640, 400);
    screen_.ScrollTo(0);
    // The picture in pixels, as the first frame and after growing back.
    auto expectPixels = [&](const std::string& bytes) {
      kitty.Feed(bytes);
      if (sixel) {
        ASSERT_NE(bytes.find("\x1bP"), std::string::npos) << "a sixel image";
        testing::ExpectPicture(testing::DecodeSixel(testing::SixelImageOf(bytes)),
                               Expected(area, Smoothing::Dither), 5, 0, 544, 400);
        Type("\x1b[?63;1;2;4;6;9;15;22c");
      } else {
        ASSERT_EQ(kitty.placements.size(), 1u) << "a kitty placement";
        const auto shown = kitty.Shown(kitty.placements.begin()->first);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->pixels, Expected(area, Smoothing::Blend).pixels);
      }
    };
    expectPixels(ReadUntil(kFrameEnd));
    winsize small = terminal->size;
    small.ws_col = 79;
    small.ws_xpixel = small.ws_xpixel ? 632 : 0;
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &small), 0);
    const std::string shrunk = ReadUntil("at least 80 x 25");
    kitty.Feed(shrunk);
    EXPECT_EQ(shrunk.find("\x1bP"), std::string::npos) << "no sixel image";
    EXPECT_TRUE(kitty.placements.empty()) << "no kitty placement";
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &terminal->size), 0);
    Type(std::string(1, kNextKey));
    expectPixels(ReadUntil(kFrameEnd));
    Type(std::string(1, kNextKey));
    Finish();
    close(master_);
    master_ = -1;
  }
}

// A terminal with no room for the picture at the start shows cells, and
// pixels once it grows.
TEST_F(PixelTerminalPty, PixelsOnceATerminalThatStartedWithoutRoomGrows) {
  PixelTerminal vt340 = kVt340;
  vt340.size.ws_row = 25;  // 384 pixel rows below the row kept free
  Start(vt340, {0, 0});
  AnswerQuery(vt340);
  EXPECT_EQ(ReadUntil(kFrameEnd).find("\x1bP"), std::string::npos) << "cells";
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &kVt340.size), 0);
  Type(std::string(1, kNextKey));
  const std::string bytes = ReadUntil(kFrameEnd);
  screen_.ScrollTo(0);
  testing::ExpectPicture(testing::DecodeSixel(testing::SixelImageOf(bytes)),
                         Expected(*FitPicture(640, 400), Smoothing::Dither), 5, 0, 544, 400);
  Type("\x1b[?63;1;2;4;6;9;15;22c");
  Type(std::string(1, kNextKey));
  Finish();
}

// Sizes no terminal has, told in each way a terminal tells them: a kitty
// picture stays within 2560 pixels wide and 4 M pixels, a sixel image within
// the largest the terminal takes (1000 x 1000 where untold) and the picture
// with the cells around it; cells where no image fits. The presenter ends as
// it should. Their memory and key times: bench/terminal_absurd_sizes.py.
TEST_F(PixelTerminalPty, AbsurdSizesFromTheTerminalAreBounded) {
  enum class Shows { Cells, Sixel, Kitty };
  struct Case {
    PixelTerminal terminal;
    const char* graphics;  // DADODEZI_GRAPHICS
    Shows shows;
    int largestSixel = 0;  // what the terminal takes
    int cellWidth = 0, cellHeight = 0;
  };
  const std::string vt340Attributes = "\x1b[?63;1;2;4;6;9;15;22c";
  const Case cases[] = {
      {{"cells of 65535 x 65535 (CSI 16 t)", {26, 80, 0, 0}, "\x1b[6;65535;65535t" + vt340Attributes},
       nullptr, Shows::Cells},
      {{"an area of 2^31 - 1 (CSI 14 t)", {26, 80, 0, 0},
        "\x1b[4;2147483647;2147483647t" + vt340Attributes},
       nullptr, Shows::Cells},
      {{"cells of 4000 x 4000, a largest sixel image of 2^31 - 1", {26, 80, 0, 0},
        "\x1b[6;4000;4000t\x1b[?2;0;2147483647;2147483647S" + vt340Attributes},
       nullptr, Shows::Sixel, 1 << 16, 4000, 4000},
      {{"65535 x 65535 pixels (TIOCGWINSZ), sixel", {26, 80, 65535, 65535}, vt340Attributes},
       "sixel", Shows::Cells},
      {{"65535 x 65535 pixels (TIOCGWINSZ), kitty", {25, 80, 65535, 65535}, "\x1b[?62;c"},
       "kitty", Shows::Kitty},
      {{"cells of 400 x 200, kitty", {25, 80, 32000, 5000}, "\x1b[?62;c"}, "kitty", Shows::Kitty},
      {{"7680 x 4320, kitty direct", {25, 80, 7680, 4320}, kKitty.answers}, nullptr, Shows::Kitty},
      {{"7680 x 4326, sixel told 8000 x 8000", {26, 80, 7680, 4326},
        "\x1b[?2;0;8000;8000S" + vt340Attributes},
       nullptr, Shows::Sixel, 8000, 96, 166},
  };
  const std::vector<int> lines = {0, 1, 17};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal.name);
    read_.clear();
    Start(c.terminal, lines, c.graphics);
    AnswerQuery(c.terminal);
    KittyTerminalModel kitty;
    for (std::size_t frame = 0; frame < lines.size(); ++frame) {
      SCOPED_TRACE(::testing::Message() << "frame " << frame);
      const std::string bytes = ReadUntil(kFrameEnd);
      const std::string image = testing::SixelImageOf(bytes);
      kitty.Feed(bytes);
      EXPECT_EQ(!image.empty(), c.shows == Shows::Sixel) << "a sixel image";
      EXPECT_EQ(kitty.placements.size(), c.shows == Shows::Kitty ? 1u : 0u) << "a kitty placement";
      if (!image.empty()) {
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(image.c_str(), "\x1bP9;1;0q\"1;1;%d;%d", &width, &height), 2);
        EXPECT_LE(width, std::min(2133 + 2 * c.cellWidth, c.largestSixel));
        EXPECT_LE(height, std::min(1600 + 2 * c.cellHeight, c.largestSixel));
        Type(vt340Attributes);
      }
      for (const auto& [id, picture] : kitty.images) {
        EXPECT_LE(picture.width, 2560) << "image " << id;
        EXPECT_LE(std::int64_t{picture.width} * picture.height, kMostPicturePixels) << "image " << id;
      }
      Type(std::string(1, kNextKey));
    }
    Finish();
    close(master_);
    master_ = -1;
  }
}

}  // namespace
}  // namespace platform
