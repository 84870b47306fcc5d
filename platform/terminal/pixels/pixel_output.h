// The terminal presenter's pixel side: which protocol the terminal answered
// to, the picture laid out on its pixels, frames paced as the protocol needs
// (kitty at the frame rate; sixel one image at a time, the next only once the
// terminal has answered the device-attributes request sent after the last,
// and fewer pixel rows a scan line, so smaller images, while the terminal
// keeps a pace of fewer than 20 images a second), and the images taken away
// again on the way out.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/font.h"
#include "platform/terminal/pixels/kitty_screen.h"
#include "platform/terminal/pixels/pixel_choice.h"
#include "platform/terminal/pixels/sixel_screen.h"

namespace platform {

class PixelOutput {
 public:
  // The start-up query besides the keyboard protocol's: kitty graphics, the
  // pixel sizes. To go before the device-attributes request.
  static std::string Query(const KittyQuery& kitty);

  // Pixels where the terminal has them, whether or not the picture fits its
  // present size; else none.
  static std::unique_ptr<PixelOutput> Choose(const TerminalFacts& facts,
                                             const PixelAnswers& answers);
  // Whether the picture fits the size last laid out.
  bool Fits() const { return fits_; }

  // A new size in cells (and pixels, 0 where not told): what takes the
  // pictures away, and whether the picture still fits.
  bool Resize(const TerminalFacts& facts, const PixelAnswers& answers, std::string& out);

  using Clock = std::chrono::steady_clock;
  // Whether the terminal is still busy with the last image (a frame waits
  // on it).
  bool Busy(const PixelAnswers& answers, Clock::time_point now = Clock::now());
  // The bytes that show `display` now; nothing while the terminal is busy or
  // nothing changed.
  std::string Frame(const DisplayState& display, const PixelAnswers& answers,
                    Clock::time_point now = Clock::now());

  // Takes the pictures away and removes what the terminal left of their
  // local media, on the way out.
  std::string Remove();
  // The files of local media the terminal may not have read yet.
  std::vector<std::string> LocalMedia() const;
  // Hides them, before a stop (fewer bytes; the continue sends anew).
  std::string Hide() const;

  PixelProtocol Protocol() const { return pixels_.protocol; }
  // Device-attributes answers asked for so far (the start-up one included),
  // and when the last request went out.
  int Requested() const { return requested_; }
  std::chrono::steady_clock::time_point RequestedAt() const { return requestedAt_; }

  PixelOutput(const TerminalPixels& pixels, Font font);

 private:
  bool Layout(int columns, int rows);

  TerminalPixels pixels_;
  Font font_;
  std::optional<KittyScreen> kitty_;
  std::optional<SixelScreen> sixel_;
  // Fewer rows a scan line when the terminal's pace is too slow.
  void FollowPace(Clock::time_point now);

  bool fits_ = false;
  int columns_ = 0;
  int rows_ = 0;
  int requested_ = 0;  // device-attributes requests sent after sixel images
  Clock::time_point requestedAt_{};
  int mostRowsALine_ = kLargestPictureHeight;  // sixel
  bool waited_ = false;  // a frame waited on the terminal since the last image
  int paced_ = 0;        // images sent as soon as the terminal was ready
  Clock::duration pace_{};  // the time those took, each from the image before
};

}  // namespace platform
