// The window presenter on SDL's offscreen video driver with the software
// renderer: what reaches the window's pixels, and what its keys become.
#include "platform/window/window_presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame/font_system.h"
#include "platform/frame/frame_builder.h"
#include "platform/window/frame_scale.h"
#include "platform/window/sharp_scale.h"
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
  void SetUp() override {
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
  void TearDown() override { presenter_.reset(); }

  static std::uint32_t Pixel(const SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint8_t r, g, b;
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + 4 * x), surface->format, &r, &g, &b);
    return kOpaque | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
  }

  // Every pixel of the 4:3 area centred in the window is the built frame
  // stretched the sharp way, across and down.
  void ExpectWindowShowsFrame() {
    presenter_->Present(display_);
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
    int wrong = 0;
    for (int y = 0; y < area.height; ++y) {
      const SharpTap tap = lines[y];
      for (int x = 0; x < area.width; ++x) {
        const std::uint32_t next = tap.weight > 0 ? across(tap.first + 1, x) : 0;
        wrong +=
            Pixel(surface, area.x + x, area.y + y) != Blend(across(tap.first, x), next, tap.weight);
      }
    }
    EXPECT_EQ(wrong, 0) << "of " << area.width << " x " << area.height << ", window " << surface->w
                        << " x " << surface->h;
  }

  std::unique_ptr<Presenter> presenter_;
  SDL_Window* window_ = nullptr;
  Font font_;
  testsupport::ModeThree screen_;
  std::vector<std::uint8_t>& memory_ = screen_.memory;
  std::array<std::uint8_t, 768>& dac_ = screen_.dac;
  DisplayState& display_ = screen_.display;
};

TEST_F(WindowPresenterTest, ShowsTheBuiltFrameStretchedToFourByThree) {
  display_.nineDot = false;
  ExpectWindowShowsFrame();
  display_.nineDot = true;  // the texture follows the cell width
  ExpectWindowShowsFrame();
  display_.presetRowScan = 6;  // and the next frame's picture
  ExpectWindowShowsFrame();
}

TEST_F(WindowPresenterTest, RedrawsWhatChangedAndKeepsTheRestOfThePicture) {
  display_.cursorLocation = 80 * 5 + 3;  // on screen, blinking
  ExpectWindowShowsFrame();
  memory_[2 * (80 * 12 + 40)] ^= 0xFF;  // one visible cell
  ExpectWindowShowsFrame();
  display_.frameNumber += 8;  // the cursor's blink phase
  ExpectWindowShowsFrame();
  display_.presetRowScan = 7;  // and a scroll after them
  ExpectWindowShowsFrame();
}

TEST_F(WindowPresenterTest, KeepsTheShapeInAResizedWindow) {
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
