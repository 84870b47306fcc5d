// The VGA in a window: each emulated frame built pixel for pixel from the
// display state (only the lines that changed), stretched the sharp way to the 4:3 shape of a
// monitor, and the keyboard as real key downs and ups.
#include "platform/window/window_presenter.h"

#include <errno.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame/font_system.h"
#include "platform/pc/display.h"
#include "platform/pc/program_exit.h"
#include "platform/sdl/sdl_library.h"
#include "platform/window/frame_rows.h"
#include "platform/window/frame_scale.h"
#include "platform/window/frames_alike.h"
#include "platform/window/window_keys.h"

namespace platform {
namespace {

// The window opens at a whole multiple of 640 x 480, the 8-dot frame at a
// monitor's 4:3 shape, as large as the screen allows, and gets no smaller.
constexpr int kWholeWidth = 640;
constexpr int kWholeHeight = 480;
// Closing the window is Ctrl-Break; a program that does not listen (the
// viewer masks the keyboard while it shows a file) ends on the second close.
constexpr int kClosesToForce = 2;
constexpr std::uint8_t kForcedExitCode = 255;

struct TextureSize {
  int width = 0;
  int height = 0;
  bool operator==(const TextureSize&) const = default;
};

// The size of the whole multiple of `frame` pixels that covers `target`.
int WholeMultiple(int frame, int target) {
  return frame * std::max(1, (target + frame - 1) / frame);
}

// Whether a window surface takes the frame's 0xFFRRGGBB pixels as they are.
bool HoldsFramePixels(const SDL_Surface* surface) {
  return surface->format->format == SDL_PIXELFORMAT_RGB888 ||
         surface->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// How the picture reaches the window's pixels.
enum class Scaling {
  kSurface,  // stretched on the CPU into the window's own image
  kTexture,  // stretched on the CPU into a texture of SDL's software renderer
  kGpu,      // the frame as a texture, stretched by the renderer
};

class WindowPresenter final : public Presenter {
 public:
  WindowPresenter(Font font, SDL_Window* window, SDL_Renderer* renderer, Scaling scaling)
      : rows_(font), window_(window), renderer_(renderer), scaling_(scaling) {}
  ~WindowPresenter() override {
    for (SDL_Texture* texture : {texture_, wholeTexture_}) {
      if (texture != nullptr) Sdl().DestroyTexture(texture);
    }
    if (renderer_ != nullptr) Sdl().DestroyRenderer(renderer_);
    Sdl().DestroyWindow(window_);
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
  }
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  void Present(const DisplayState& display) override {
    if (display.textMemory == nullptr || display.dac == nullptr) return;
    last_.Keep(display);
    Draw(display);
  }

  void Poll(InputSink& sink) override {
    std::vector<KeyEvent> events;
    SDL_Event event;
    while (Sdl().PollEvent(&event)) {
      // Exposed, resized, restored; or a renderer that lost its textures.
      if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
          event.type == SDL_RENDER_DEVICE_RESET) {
        stale_ = true;
      }
      keys_.Take(event, events);
    }
    keys_.Flush(events);
    for (const KeyEvent& key : events) sink.QueueKey(sink.Now(), key);
    if (keys_.FullscreenToggles() != togglesDone_) {
      togglesDone_ = keys_.FullscreenToggles();
      const bool full = Sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      Sdl().SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      stale_ = true;
    }
    if (keys_.CloseRequests() >= kClosesToForce) throw ProgramExit{kForcedExitCode};
    if (keys_.CloseRequests() == 1 && !warnedClose_) {
      warnedClose_ = true;
      Sdl().SetWindowTitle(
          window_,
          (std::string(program_invocation_short_name) + " - close once more to end it").c_str());
    }
    // A key wait sleeps through frames: a window that needs drawing is drawn now.
    if (stale_ && last_.Any()) Draw(last_.State());
  }

  void WaitForInput(std::chrono::nanoseconds timeout) override {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    Sdl().WaitEventTimeout(nullptr, static_cast<int>(std::max<std::int64_t>(ms, 0)));
  }

  std::uint64_t FramesAlike(const DisplayState& display) const override {
    return WindowFramesAlike(display);
  }

 private:
  void Draw(const DisplayState& display) {
    switch (scaling_) {
      case Scaling::kSurface: DrawOnSurface(display); break;
      case Scaling::kTexture: DrawIntoTexture(display); break;
      case Scaling::kGpu: DrawOnGpu(display); break;
    }
  }

  // A texture of the renderer's, made anew when its size changes.
  bool Texture(SDL_Texture*& texture, TextureSize& size, TextureSize wanted, int access,
               SDL_ScaleMode mode) {
    if (texture != nullptr && size == wanted) return true;
    if (texture != nullptr) Sdl().DestroyTexture(texture);
    texture = Sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, wanted.width,
                                  wanted.height);
    size = texture != nullptr ? wanted : TextureSize{};
    if (texture != nullptr) Sdl().SetTextureScaleMode(texture, mode);
    return texture != nullptr;
  }

  // The frame's own pixels into the frame texture; the renderer takes it
  // nearest up to the whole multiple of the frame that covers the area, then
  // smoothly down to the area: the sharp way, on the GPU.
  void DrawOnGpu(const DisplayState& display) {
    int outputWidth = 0, outputHeight = 0;
    Sdl().GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const Area area = MonitorArea(outputWidth, outputHeight);
    const int frameWidth = kFrameColumns * LookOf(display).cellWidth;
    if (!rows_.Update(display, frameWidth) && !stale_) return;
    stale_ = false;
    if (area.width <= 0 || area.height <= 0) return;
    const TextureSize frame{frameWidth, kVisibleLines};
    const TextureSize whole{WholeMultiple(frameWidth, area.width),
                            WholeMultiple(kVisibleLines, area.height)};
    if (!Texture(texture_, textureSize_, frame, SDL_TEXTUREACCESS_STREAMING,
                 SDL_ScaleModeNearest) ||
        !Texture(wholeTexture_, wholeSize_, whole, SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear)) {
      return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (Sdl().LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    // A locked texture holds no old pixels: every line is copied.
    for (int y = 0; y < kVisibleLines; ++y) {
      std::copy_n(rows_.Line(y), frameWidth,
                  reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch));
    }
    Sdl().UnlockTexture(texture_);
    Sdl().SetRenderTarget(renderer_, wholeTexture_);
    Sdl().RenderCopy(renderer_, texture_, nullptr, nullptr);
    Sdl().SetRenderTarget(renderer_, nullptr);
    const SDL_Rect place{area.x, area.y, area.width, area.height};
    Sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    Sdl().RenderClear(renderer_);
    Sdl().RenderCopy(renderer_, wholeTexture_, nullptr, &place);
    Sdl().RenderPresent(renderer_);
  }

  void DrawIntoTexture(const DisplayState& display) {
    int outputWidth = 0, outputHeight = 0;
    Sdl().GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const Area area = MonitorArea(outputWidth, outputHeight);
    // A still picture costs a look at its inputs, not a frame build.
    if (!rows_.Update(display, area.width) && !stale_) return;
    stale_ = false;
    // The texture is the picture at the area's size, stretched here the sharp
    // way: the renderer only copies it.
    if (!Texture(texture_, textureSize_, {area.width, area.height}, SDL_TEXTUREACCESS_STREAMING,
                 SDL_ScaleModeNearest)) {
      return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (Sdl().LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    // A locked texture holds no old pixels: every row is copied.
    ScaleRows(rows_, static_cast<std::uint32_t*>(pixels),
              pitch / static_cast<int>(sizeof(std::uint32_t)), {0, 0, area.width, area.height},
              true);
    Sdl().UnlockTexture(texture_);
    const SDL_Rect place{area.x, area.y, area.width, area.height};
    Sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    Sdl().RenderClear(renderer_);
    Sdl().RenderCopy(renderer_, texture_, nullptr, &place);
    Sdl().RenderPresent(renderer_);
  }

  void DrawOnSurface(const DisplayState& display) {
    SDL_Surface* surface = Sdl().GetWindowSurface(window_);  // anew after a resize
    if (surface == nullptr || !HoldsFramePixels(surface)) return;
    const Area area = MonitorArea(surface->w, surface->h);
    // A new surface (after a resize) holds none of the old pixels.
    if (surface != surface_ || !(area == area_)) stale_ = true;
    surface_ = surface;
    area_ = area;
    if (!rows_.Update(display, area.width) && !stale_) return;
    if (SDL_MUSTLOCK(surface)) Sdl().LockSurface(surface);
    if (stale_) Sdl().FillRect(surface, nullptr, 0);  // the bands beside the picture
    // The surface keeps its pixels: only the rows of changed lines are new.
    ScaleRows(rows_, static_cast<std::uint32_t*>(surface->pixels),
              surface->pitch / static_cast<int>(sizeof(std::uint32_t)), area, stale_);
    if (SDL_MUSTLOCK(surface)) Sdl().UnlockSurface(surface);
    Sdl().UpdateWindowSurface(window_);
    stale_ = false;
  }

  FrameRows rows_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  Scaling scaling_;
  SDL_Surface* surface_ = nullptr;  // the one the window's pixels were last drawn into
  Area area_;
  SDL_Texture* texture_ = nullptr;  // the picture: scaled, or the frame's own pixels
  TextureSize textureSize_;
  SDL_Texture* wholeTexture_ = nullptr;  // the frame at the whole multiple
  TextureSize wholeSize_;
  KeptDisplay last_;  // as last shown, to draw again whatever the machine does meanwhile
  bool stale_ = true;
  bool warnedClose_ = false;
  int togglesDone_ = 0;
  WindowKeys keys_;
};

SDL_Window* OpenWindow(Uint32 flags) {
  SDL_Rect usable{0, 0, kWholeWidth, kWholeHeight};
  Sdl().GetDisplayUsableBounds(0, &usable);
  const int scale = std::max(1, std::min(usable.w / kWholeWidth, usable.h / kWholeHeight));
  SDL_Window* window =
      Sdl().CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, scale * kWholeWidth, scale * kWholeHeight,
                         flags | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window != nullptr && usable.w >= kWholeWidth && usable.h >= kWholeHeight) {
    Sdl().SetWindowMinimumSize(window, kWholeWidth, kWholeHeight);
  }
  return window;
}

bool RastersOnTheCpu(SDL_Renderer* renderer);

// Whether the renderer draws on a GPU, not with OpenGL on a software
// rasteriser (Mesa's llvmpipe, softpipe or swrast) or SDL's own software.
bool DrawsOnAGpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return Sdl().GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) &&
         !RastersOnTheCpu(renderer);
}

// Whether the renderer is OpenGL on a software rasteriser (Mesa's llvmpipe,
// softpipe or swrast).
bool RastersOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (Sdl().GetRendererInfo(renderer, &info) != 0 ||
      std::string_view(info.name).substr(0, 6) != "opengl") {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(Sdl().GL_GetProcAddress("glGetString"));
  const auto* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string_view rasteriser(reinterpret_cast<const char*>(name));
  for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (rasteriser.find(software) != std::string_view::npos) return true;
  }
  return false;
}

// The icon: the PC's smiley, yellow on blue, from the font the window draws with.
void SetIcon(SDL_Window* window, const Font& font) {
  constexpr int kSize = 32, kScale = 2, kLeft = (kSize - kScale * kGlyphWidth) / 2;
  constexpr std::uint32_t kBlue = 0xFF0000AA, kYellow = 0xFFFFFF55;
  std::vector<std::uint32_t> pixels(kSize * kSize, kBlue);
  const auto glyph = font.Glyph(0x02);
  for (int y = 0; y < kSize && y / kScale < font.height; ++y) {
    for (int x = 0; x < kScale * kGlyphWidth; ++x) {
      if (glyph[std::size_t(y / kScale)] & (0x80 >> (x / kScale))) {
        pixels[std::size_t(y * kSize + kLeft + x)] = kYellow;
      }
    }
  }
  SDL_Surface* icon = Sdl().CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32,
                                                           kSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  Sdl().SetWindowIcon(window, icon);
  Sdl().FreeSurface(icon);
}

// Whether the renderer stretches the picture: one on a GPU that draws into
// textures, unless DADODEZI_WINDOW_SCALING says "gpu" (any renderer that can)
// or "cpu" (none).
bool ScalesOnTheRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (Sdl().GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
    return false;
  }
  const char* asked = std::getenv("DADODEZI_WINDOW_SCALING");
  if (asked != nullptr && std::string_view(asked) == "gpu") return true;
  if (asked != nullptr && std::string_view(asked) == "cpu") return false;
  return DrawsOnAGpu(renderer);
}

// Without a display SDL falls back to drivers that draw into memory: a
// window there runs where nobody sees it, unless SDL_VIDEODRIVER asks for one.
bool ShowsOnADisplay() {
  const std::string_view driver = Sdl().GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return (driver != "offscreen" && driver != "dummy") || (asked != nullptr && driver == asked);
}

}  // namespace

std::unique_ptr<Presenter> MakeWindowPresenter() {
  if (LoadSdl() == nullptr) return nullptr;
  std::string error;
  auto font = LoadSystemFont(error);
  if (!font) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error.c_str());
    return nullptr;
  }
  // SDL would turn SIGINT and SIGTERM into a close request, which a viewer
  // with the keyboard masked never sees: the signals keep their own meaning.
  Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A window surface is the system's own image, never an OpenGL texture.
  Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  if (!ShowsOnADisplay()) {
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Hidden until it is known to be the one that stays.
  SDL_Window* window = OpenWindow(SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window != nullptr ? Sdl().CreateRenderer(window, -1, 0) : nullptr;
  Scaling scaling = Scaling::kGpu;
  if (renderer != nullptr && !ScalesOnTheRenderer(renderer)) {
    // Without a GPU (Xvfb, a remote display), stretching on the CPU into
    // the window's shared-memory image costs a fraction of OpenGL drawn by
    // the CPU. The window is made anew: one that had OpenGL keeps it.
    Sdl().DestroyRenderer(renderer);
    Sdl().DestroyWindow(window);
    renderer = nullptr;
    scaling = Scaling::kSurface;
    window = OpenWindow(0);
    SDL_Surface* surface = window != nullptr ? Sdl().GetWindowSurface(window) : nullptr;
    if (surface != nullptr && !HoldsFramePixels(surface)) {
      renderer = Sdl().CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      scaling = Scaling::kTexture;
    } else if (surface == nullptr) {
      if (window != nullptr) Sdl().DestroyWindow(window);
      window = nullptr;
    }
  }
  if (window == nullptr) {
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SetIcon(window, *font);
  Sdl().ShowWindow(window);
  Sdl().StartTextInput();
  return std::make_unique<WindowPresenter>(*font, window, renderer, scaling);
}

}  // namespace platform
