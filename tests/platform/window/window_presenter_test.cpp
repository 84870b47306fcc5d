// The window presenter on SDL's offscreen video driver with the software
// renderer: what reaches the window's pixels, stretched on the CPU or by the
// renderer, and what its keys become.
#include "platform/window/window_presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame/font_system.h"
#include "platform/frame/frame_builder.h"
#include "platform/window/frame_scale.h"
#include "platform/frame/sharp_scale.h"
#include "tests/support/mode_three.h"

namespace platform {
namespace {

class RecordingSink final : public InputSink {
 public:
  void QueueKey(Picoseconds when, const KeyEvent& event) override {
    times.push_back(when);
    events.push_back(event);
  }
  Picoseconds Now() const override { return 1234; }
  std::vector<Picoseconds> times;
  std::vector<KeyEvent> events;
};

class WindowPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override { Open("cpu"); }

  // The presenter scaling on the CPU or by the renderer ("cpu", "gpu").
  void Open(const char* scaling) {
    gpu_ = std::string(scaling) == "gpu";
    ::setenv("DADODEZI_WINDOW_SCALING", scaling, 1);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::unsetenv("DADODEZI_FONT");
    presenter_ = MakeWindowPresenter();
    ASSERT_NE(presenter_, nullptr) << SDL_GetError();
    for (Uint32 id = 0; id < 16 && window_ == nullptr; ++id) window_ = SDL_GetWindowFromID(id);
    ASSERT_NE(window_, nullptr);
    std::string error;
    font_ = *LoadSystemFont(error);

    for (std::size_t cell = 0; cell < memory_.size() / 2; ++cell) {
      memory_[2 * cell] = static_cast<std::uint8_t>(cell * 13);
      memory_[2 * cell + 1] = static_cast<std::uint8_t>(cell * 7 & 0x7F);
    }
    for (std::size_t i = 0; i < dac_.size(); ++i) dac_[i] = static_cast<std::uint8_t>(i * 5 % 64);
    display_.startAddress = 80 * 3;
    display_.presetRowScan = 5;
  }
  void TearDown() override {
    presenter_.reset();
    ::unsetenv("DADODEZI_WINDOW_SCALING");
  }

  static std::uint32_t Pixel(const SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint8_t r, g, b;
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + 4 * x), surface->format, &r, &g, &b);
    return kOpaque | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
  }

  // Every pixel of the 4:3 area centred in the window is the built frame
  // stretched the sharp way, across and down. The renderer's stretch
  // (nearest, then linear) shows the same where a pixel shows one frame
  // pixel, and elsewhere nearly the same mix.
  void ExpectWindowShowsFrame(bool present = true) {
    if (present) presenter_->Present(display_);
    Frame expected;
    BuildFrame(display_, font_, expected);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->format->BytesPerPixel, 4);
    const Area area = MonitorArea(surface->w, surface->h);
    const std::vector<SharpTap> columns = SharpTaps(expected.width, area.width);
    const std::vector<SharpTap> lines = SharpTaps(kVisibleLines, area.height);
    auto across = [&](int line, int x) {
      const SharpTap tap = columns[x];
      const std::uint32_t next = tap.weight > 0 ? expected.At(tap.first + 1, line) : 0;
      return Blend(expected.At(tap.first, line), next, tap.weight);
    };
    // Each channel of `pixel` near `sharp`: within a third of the spread of
    // the frame pixels the sharp tap mixes, as much as linear and area
    // weights differ (and none where it shows one).
    auto nearSharp = [&](std::uint32_t pixel, std::uint32_t sharp, int x, int y) {
      const SharpTap column = columns[x], line = lines[y];
      for (int shift : {0, 8, 16}) {
        int low = 255, high = 0;
        for (int dy = 0; dy <= (line.weight > 0 ? 1 : 0); ++dy) {
          for (int dx = 0; dx <= (column.weight > 0 ? 1 : 0); ++dx) {
            const int value = (expected.At(column.first + dx, line.first + dy) >> shift) & 0xFF;
            low = std::min(low, value);
            high = std::max(high, value);
          }
        }
        const int value = (pixel >> shift) & 0xFF, want = (sharp >> shift) & 0xFF;
        if (std::abs(value - want) > (high - low) / 3 + 1) return false;
      }
      return true;
    };
    int wrong = 0;
    for (int y = 0; y < area.height; ++y) {
      const SharpTap tap = lines[y];
      for (int x = 0; x < area.width; ++x) {
        const std::uint32_t shown = Pixel(surface, area.x + x, area.y + y);
        const std::uint32_t next = tap.weight > 0 ? across(tap.first + 1, x) : 0;
        const std::uint32_t sharp = Blend(across(tap.first, x), next, tap.weight);
        wrong += gpu_ ? !nearSharp(shown, sharp, x, y) : shown != sharp;
      }
    }
    EXPECT_EQ(wrong, 0) << "of " << area.width << " x " << area.height << ", window " << surface->w
                        << " x " << surface->h << (gpu_ ? ", scaled by the renderer" : "");
  }

  std::unique_ptr<Presenter> presenter_;
  bool gpu_ = false;
  SDL_Window* window_ = nullptr;
  Font font_;
  testsupport::ModeThree screen_;
  std::vector<std::uint8_t>& memory_ = screen_.memory;
  std::array<std::uint8_t, 768>& dac_ = screen_.dac;
  DisplayState& display_ = screen_.display;
};

// The same pictures stretched on the CPU and by SDL's software renderer in
// the renderer's way.
class WindowScalingTest : public WindowPresenterTest,
                          public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { Open(GetParam()); }
};
INSTANTIATE_TEST_SUITE_P(CpuAndRenderer, WindowScalingTest, ::testing::Values("cpu", "gpu"));

TEST_P(WindowScalingTest, ShowsTheBuiltFrameStretchedToFourByThree) {
  display_.nineDot = false;
  ExpectWindowShowsFrame();
  display_.nineDot = true;  // the texture follows the cell width
  ExpectWindowShowsFrame();
  display_.presetRowScan = 6;  // and the next frame's picture
  ExpectWindowShowsFrame();
}

TEST_P(WindowScalingTest, RedrawsWhatChangedAndKeepsTheRestOfThePicture) {
  display_.cursorLocation = 80 * 5 + 3;  // on screen, blinking
  ExpectWindowShowsFrame();
  memory_[2 * (80 * 12 + 40)] ^= 0xFF;  // one visible cell
  ExpectWindowShowsFrame();
  display_.frameNumber += 8;  // the cursor's blink phase
  ExpectWindowShowsFrame();
  display_.presetRowScan = 7;  // and a scroll after them
  ExpectWindowShowsFrame();
}

TEST_P(WindowScalingTest, KeepsTheShapeInAResizedWindow) {
  SDL_SetWindowSize(window_, 1200, 600);
  SDL_PumpEvents();
  RecordingSink sink;
  presenter_->Poll(sink);  // the resize makes the next frame a full redraw
  ExpectWindowShowsFrame();
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  EXPECT_NE(Pixel(surface, surface->w / 2, surface->h / 2), kOpaque) << "sanity: not all black";
  const auto* row = static_cast<const Uint32*>(surface->pixels);
  EXPECT_EQ(row[10] & 0xFFFFFF, 0u) << "a black band on each side";
}

TEST_P(WindowScalingTest, AWindowResizedDuringAKeyWaitIsDrawnAtOnceWithWhatWasShown) {
  presenter_->Present(display_);
  const std::uint8_t shown = memory_[2 * (80 * 12 + 40)];
  memory_[2 * (80 * 12 + 40)] ^= 0xFF;  // the program's memory moves on, not yet shown
  SDL_SetWindowSize(window_, 1000, 700);
  SDL_PumpEvents();
  RecordingSink sink;
  presenter_->Poll(sink);  // no Present: the machine sleeps on
  memory_[2 * (80 * 12 + 40)] = shown;
  ExpectWindowShowsFrame(false);
}

TEST_F(WindowPresenterTest, PollHandsKeysToTheMachineAtItsTime) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.scancode = SDL_SCANCODE_DOWN;
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  for (SDL_Event* event : {&down, &up, &quit}) ASSERT_EQ(SDL_PushEvent(event), 1);
  RecordingSink sink;
  presenter_->Poll(sink);
  ASSERT_EQ(sink.events.size(), 3u);
  EXPECT_EQ(sink.events[0].scanBytes, (std::vector<std::uint8_t>{0xE0, 0x50}));
  EXPECT_EQ(sink.events[1].scanBytes, (std::vector<std::uint8_t>{0xE0, 0xD0}));
  EXPECT_TRUE(sink.events[2].ctrlBreak);
  EXPECT_EQ(sink.times, (std::vector<Picoseconds>{1234, 1234, 1234}));
}

TEST_F(WindowPresenterTest, F11GoesFullscreenAndBackWithoutReachingTheMachine) {
  auto press = [&](SDL_Scancode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    event.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  };
  RecordingSink sink;
  press(SDL_SCANCODE_F11);
  presenter_->Poll(sink);
  EXPECT_TRUE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
  ExpectWindowShowsFrame();  // the fullscreen surface, redrawn whole
  press(SDL_SCANCODE_F11);
  presenter_->Poll(sink);
  EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
  EXPECT_TRUE(sink.events.empty());
}

}  // namespace
}  // namespace platform
