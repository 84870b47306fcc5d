// What the tests of real programs on a headless X server share: children
// ended with the test, a private Xvfb, command output, and finding a frame in
// the picture of the whole canvas.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/tools/png_reader.h"

namespace x_session {

namespace fs = std::filesystem;
using testing_png::Picture;

inline bool OnPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process that is ended when the test is done with it.
class Child {
 public:
  Child(std::vector<std::string> arguments, const fs::path& directory, int outputFd = -1) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(directory.c_str()) != 0) ::_exit(127);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(outputFd >= 0 ? outputFd : null, 1);
      ::dup2(null, 2);
      std::vector<char*> argv;
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t Pid() const { return pid_; }
  // The exit code once the process has ended within `timeout`.
  std::optional<int> Wait(std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

inline std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

inline void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Starts Xvfb on a free display of `width` x `height` and points DISPLAY at
// it; empty if it did not start.
inline std::string StartXvfb(std::optional<Child>& server, const fs::path& dir,
                             const std::string& size) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  server.emplace(
      std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp"},
      dir, pipeFds[1]);
  ::close(pipeFds[1]);
  std::string number;
  char c;
  while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipeFds[0]);
  if (!number.empty()) ::setenv("DISPLAY", (":" + number).c_str(), 1);
  return number;
}

// The setting of a test of the viewer in a window: the programs it runs and
// a directory of its own, removed however the test ends.
struct WindowTest {
  explicit WindowTest(const std::string& name)
      : dir(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  ~WindowTest() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  WindowTest(const WindowTest&) = delete;
  WindowTest& operator=(const WindowTest&) = delete;

  // What this machine lacks for the test, or empty.
  std::string Missing() const {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!OnPath(tool)) return std::string(tool) + " is not installed";
    }
    return fs::exists(viewer) ? std::string() : "dadodezi is not built";
  }

  // The viewer's environment: the window, no sound device, and under the
  // sanitizers no leak report (the display's OpenGL libraries leak at exit,
  // which is not the viewer's to answer for).
  static void ForTheWindow() {
    ::setenv("DADODEZI_PRESENTER", "window", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  }

  const std::string viewer = std::string(BINARY_DIR) + "/viewer/dadodezi";
  const std::string render = std::string(BINARY_DIR) + "/tools/dadodezi-render";
  const fs::path dir;
};

// Whether two colours are within `tolerance` in each component.
inline bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
  }
  return true;
}

// The scan-line positions at which the canvas picture shows exactly `frame`
// (each pixel as in `canvas` or, where given, as in `alternative`).
inline std::vector<int> PositionsShowing(const Picture& canvas, const Picture& frame,
                                         int tolerance = 0, const Picture* alternative = nullptr) {
  std::vector<int> positions;
  for (int top = 0; top + frame.height <= canvas.height; ++top) {
    bool same = true;
    for (int y = 0; y < frame.height && same; ++y) {
      const std::size_t row = std::size_t(top + y) * std::size_t(canvas.width);
      for (int x = 0; x < frame.width && same; ++x) {
        const std::uint32_t pixel = frame.pixels[std::size_t(y) * std::size_t(frame.width) + x];
        same = Near(pixel, canvas.pixels[row + x], tolerance) ||
               (alternative && Near(pixel, alternative->pixels[row + x], tolerance));
      }
    }
    if (same) positions.push_back(top);
  }
  return positions;
}

// SUNSET.ANS of `dir` as dadodezi-render draws it (the scan lines a view
// of it must match).
inline std::optional<Picture> RenderedCanvas(const std::string& render, const fs::path& dir) {
  const std::string png = (dir / "canvas.png").string();
  if (std::system((render + " --png " + png + " " + (dir / "SUNSET.ANS").string()).c_str()) != 0) {
    return std::nullopt;
  }
  return testing_png::ReadPng(png);
}

// The visible window of `program`, once it has stayed the same for a while
// (a presenter may try a window and replace it); empty if none came in 20 s.
inline std::string SteadyWindowOf(const Child& program) {
  std::string window;
  for (int tries = 0, steady = 0; tries < 200 && steady < 3; ++tries) {
    Pause(100);
    const std::string found = Output("xdotool search --onlyvisible --pid " +
                                     std::to_string(program.Pid()) + " 2>/dev/null | tail -1");
    steady = !found.empty() && found == window ? steady + 1 : 0;
    window = found;
  }
  return window;
}

// The frame the window shows: each frame pixel read at the middle of the
// window pixels that show it, in the 4:3 area centred in the window.
inline Picture FrameInWindow(const Picture& window) {
  const int areaWidth = std::min(window.width, window.height * 4 / 3);
  const int areaHeight = areaWidth * 3 / 4;
  const int left = (window.width - areaWidth) / 2, top = (window.height - areaHeight) / 2;
  Picture frame;
  frame.width = 640;
  frame.height = 400;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      frame.pixels.push_back(window.At(left + (2 * x + 1) * areaWidth / (2 * 640),
                                       top + (2 * y + 1) * areaHeight / (2 * 400)));
    }
  }
  return frame;
}

// The screen cut to `window` (there is no window manager, so no frame) into
// `png`; false when the window can't be found or shot.
inline bool ShootWindow(const std::string& window, const std::string& png) {
  return std::system(("eval $(timeout 5 xdotool getwindowgeometry --shell " + window +
                      ") && timeout 20 import -window root -crop ${WIDTH}x${HEIGHT}+${X}+${Y} " +
                      png)
                         .c_str()) == 0;
}

// Four shots a third of a second apart, each the scan line at which the
// canvas shows what was seen (nothing: no 400-line stretch of it): the view
// moves down on its own (or, `eitherWay`, up or down, turning at most once:
// the swing may be on its way back), and stops between character rows, so
// it scrolls by scan lines.
template <typename Shot>
void ExpectSwingByScanLines(Shot positionShown, bool eitherWay = false) {
  std::vector<int> seen;
  for (int shot = 0; shot < 4; ++shot) {
    const std::optional<int> position = positionShown(shot);
    ASSERT_TRUE(position) << "shot " << shot << " is no 400-line stretch of the canvas";
    seen.push_back(*position);
    Pause(350);
  }
  bool between = false;
  int turns = 0;
  for (std::size_t i = 1; i < seen.size(); ++i) {
    if (eitherWay) {
      EXPECT_NE(seen[i], seen[i - 1]) << "the view moves on its own";
      // The swing may turn at its end between two shots, once.
      turns += i > 1 && (seen[i] > seen[i - 1]) != (seen[i - 1] > seen[i - 2]);
    } else {
      EXPECT_GT(seen[i], seen[i - 1]) << "the view moves down on its own";
    }
  }
  EXPECT_LE(turns, 1) << "the view swings one way, then maybe back";
  for (int position : seen) between |= position % 16 != 0;
  EXPECT_TRUE(between) << "positions between character rows: the scroll is by scan lines";
}

}  // namespace x_session
