// The VGA's pixels as sixel images: a whole image whenever the picture
// changed, none while it stays. The image stops a text row short of the
// bottom, where a terminal would scroll after it. Pacing (one image in
// flight) is the presenter's.
#pragma once

#include <optional>
#include <string>

#include "platform/frame/font.h"
#include "platform/terminal/pixels/pixel_picture.h"

namespace platform {

class SixelScreen {
 public:
  explicit SixelScreen(const Font& font) : font_(font) {}

  // The terminal's cells and their size in pixels; false where the picture
  // does not fit. The next frame clears the screen and sends anew.
  // An image may be at most `largestWidth` x `largestHeight` (0: any).
  bool Layout(int columns, int rows, int cellWidth, int cellHeight, int largestWidth = 0,
              int largestHeight = 0);

  // The image that shows `display`, or nothing when it looks as the last.
  std::string Show(const DisplayState& display);

 private:
  const Font& font_;
  std::optional<PixelArea> area_;
  bool cleared_ = false;
  std::optional<PictureLook> lastLook_;
  std::optional<PictureOrigin> lastPlace_;
  Frame built_;
  Frame stretched_;
};

}  // namespace platform
