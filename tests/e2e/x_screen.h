// The screen of a headless X server read back directly (Xlib), fast enough to
// time how soon a key press shows: a grab of a whole terminal window takes a
// few milliseconds, where a screenshot tool takes a tenth of a second.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/png_reader.h"

namespace x_screen {

using testing_png::Picture;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

class XScreen {
 public:
  XScreen() : display_(XOpenDisplay(nullptr)) {}
  ~XScreen() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;
  bool Open() const { return display_ != nullptr; }
  std::string Root() const { return std::to_string(DefaultRootWindow(display_)); }

  // Where the window `id` (decimal, as xdotool prints it) is on the screen.
  std::optional<Rect> Where(const std::string& id) {
    const Window window = std::strtoul(id.c_str(), nullptr, 10);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    Rect rect{x, y, attributes.width, attributes.height};
    // Clipped to the screen: a window may reach past it.
    const int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
    const int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
    rect.x = std::max(rect.x, 0);
    rect.y = std::max(rect.y, 0);
    rect.width = std::min(rect.width, screenWidth - rect.x);
    rect.height = std::min(rect.height, screenHeight - rect.y);
    return rect;
  }

  // What the screen shows in `rect`, as 0xFFRRGGBB pixels.
  Picture Grab(const Rect& rect) {
    Picture picture;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), rect.x, rect.y,
                              unsigned(rect.width), unsigned(rect.height), AllPlanes, ZPixmap);
    if (image == nullptr) return picture;
    picture.width = rect.width;
    picture.height = rect.height;
    picture.pixels.resize(std::size_t(rect.width) * std::size_t(rect.height));
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int y = 0; y < rect.height; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(image->data + std::ptrdiff_t(y) * image->bytes_per_line);
      for (int x = 0; x < rect.width; ++x) {
        const std::uint32_t pixel = direct ? row[x] : std::uint32_t(XGetPixel(image, x, y));
        picture.pixels[std::size_t(y) * rect.width + x] = 0xFF000000u | (pixel & 0xFFFFFF);
      }
    }
    XDestroyImage(image);
    return picture;
  }

 private:
  Display* display_;
};

// How many pixels differ by more than `tolerance` in some component.
inline std::size_t Changed(const Picture& a, const Picture& b, int tolerance = 8) {
  if (a.pixels.size() != b.pixels.size()) return a.pixels.size() + b.pixels.size();
  std::size_t changed = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(int(a.pixels[i] >> shift & 0xFF) - int(b.pixels[i] >> shift & 0xFF)) >
          tolerance) {
        ++changed;
        break;
      }
    }
  }
  return changed;
}

// The share of the commonest colour in `rect` of `picture` (1: one colour).
inline double Uniformity(const Picture& picture, const Rect& rect) {
  std::map<std::uint32_t, std::size_t> counts;
  std::size_t total = 0;
  for (int y = rect.y; y < std::min(picture.height, rect.y + rect.height); ++y) {
    for (int x = rect.x; x < std::min(picture.width, rect.x + rect.width); ++x) {
      ++counts[picture.At(x, y)];
      ++total;
    }
  }
  std::size_t most = 0;
  for (const auto& [colour, count] : counts) most = std::max(most, count);
  return total == 0 ? 1.0 : double(most) / double(total);
}

// Grabs `rect` until it stays the same (within `changes` pixels) for
// `still`; the last grab, or nothing when it kept changing for `limit`.
inline std::optional<Picture> Settled(XScreen& screen, const Rect& rect, std::size_t changes,
                                      std::chrono::milliseconds still,
                                      std::chrono::seconds limit) {
  // Fades move every pixel a little at a time.
  constexpr int kTolerance = 2;
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + limit;
  Picture last = screen.Grab(rect);
  auto since = Clock::now();
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Picture now = screen.Grab(rect);
    if (Changed(now, last, kTolerance) > changes) {
      since = Clock::now();
      last = std::move(now);
    } else if (Clock::now() - since >= still) {
      return now;
    }
  }
  return std::nullopt;
}

// Milliseconds from calling `press` until `rect` differs from what it showed
// before in more than `changes` pixels; nothing within `limit`.
template <typename Press>
std::optional<double> Latency(XScreen& screen, const Rect& rect, std::size_t changes, Press press,
                              std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Picture before = screen.Grab(rect);
  const auto start = Clock::now();
  press();
  while (Clock::now() - start < limit) {
    if (Changed(screen.Grab(rect), before) > changes) {
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace x_screen
