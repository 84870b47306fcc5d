// The VGA in a window: each emulated frame built pixel for pixel from the
// display state, stretched without blur to the 4:3 shape of a monitor, and
// the keyboard as real key downs and ups.
#include <SDL.h>
#include <errno.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/font_system.h"
#include "platform/frame_builder.h"
#include "platform/pc.h"
#include "platform/presenters.h"
#include "platform/window_keys.h"

namespace platform {
namespace {

// The 4:3 area the frame fills, whatever the window's size: 400 lines are
// stretched to 3/4 of the width as a monitor does.
constexpr int kLogicalWidth = 960;
constexpr int kLogicalHeight = 720;
// Closing the window is Ctrl-Break; a program that does not listen (the
// viewer masks the keyboard while it shows a file) ends on the second close.
constexpr int kClosesToForce = 2;
constexpr std::uint8_t kForcedExitCode = 255;

class WindowPresenter final : public Presenter {
 public:
  WindowPresenter(Font font, SDL_Window* window, SDL_Renderer* renderer)
      : font_(font), window_(window), renderer_(renderer) {}
  ~WindowPresenter() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  void Present(const DisplayState& display) override {
    BuildFrame(display, font_, frame_);
    // A still picture costs one frame build and a compare, not a redraw.
    if (!stale_ && frame_.width == shown_.width && frame_.pixels == shown_.pixels) return;
    std::swap(frame_, shown_);
    stale_ = false;
    if (texture_ == nullptr || textureWidth_ != shown_.width) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   shown_.width, shown_.height);
      textureWidth_ = shown_.width;
    }
    SDL_UpdateTexture(texture_, nullptr, shown_.pixels.data(),
                      shown_.width * static_cast<int>(sizeof(std::uint32_t)));
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void Poll(InputSink& sink) override {
    std::vector<KeyEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_WINDOWEVENT) stale_ = true;  // exposed, resized, restored
      keys_.Take(event, events);
    }
    keys_.Flush(events);
    for (const KeyEvent& key : events) sink.QueueKey(sink.Now(), key);
    if (keys_.CloseRequests() >= kClosesToForce) ExitProgram(kForcedExitCode);
    if (keys_.CloseRequests() == 1 && !warnedClose_) {
      warnedClose_ = true;
      SDL_SetWindowTitle(
          window_,
          (std::string(program_invocation_short_name) + " - close once more to end it").c_str());
    }
  }

  void WaitForInput(std::chrono::nanoseconds timeout) override {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<std::int64_t>(ms, 0)));
  }

 private:
  Font font_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  Frame frame_;
  Frame shown_;
  bool stale_ = true;
  bool warnedClose_ = false;
  WindowKeys keys_;
};

}  // namespace

std::unique_ptr<Presenter> MakeWindowPresenter() {
  std::string error;
  auto font = LoadSystemFont(error);
  if (!font) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: sharp pixels
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  SDL_Window* window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, kLogicalWidth, kLogicalHeight,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (renderer == nullptr) {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_RenderSetLogicalSize(renderer, kLogicalWidth, kLogicalHeight);
  SDL_StartTextInput();
  return std::make_unique<WindowPresenter>(*font, window, renderer);
}

}  // namespace platform
