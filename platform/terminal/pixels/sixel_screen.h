// The VGA's pixels as sixel images: a whole image whenever the picture
// changed, none while it stays. Each image covers the cells under the
// picture, from the cell of its top left corner, black around it; it stops
// a text row short of the bottom, where a terminal would scroll after it,
// and is never larger than the terminal takes. Pacing (one image in flight)
// is the presenter's.
#pragma once

#include <optional>
#include <string>

#include "platform/frame/font.h"
#include "platform/terminal/pixels/pixel_picture.h"

namespace platform {

class SixelScreen {
 public:
  explicit SixelScreen(const Font& font) : font_(font) {}

  // The terminal's cells and their size in pixels, and the largest image it
  // takes; false where the picture does not fit. At most `mostRowsALine`
  // pixel rows a scan line. The next frame clears the screen and sends anew.
  bool Layout(int columns, int rows, int cellWidth, int cellHeight, int largestWidth,
              int largestHeight, int mostRowsALine = kLargestPictureHeight);

  // The image that shows `display`, or nothing when it looks as the last.
  std::string Show(const DisplayState& display);

  // Where the picture is, while it fits.
  const std::optional<PixelArea>& Area() const { return area_; }

 private:
  // The image's place: its first cell (from 1) and size, the picture's
  // offset in it.
  struct Image {
    int column = 1;
    int row = 1;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
  };
  static Image ImageOf(const PixelArea& area, int cellWidth, int cellHeight);

  const Font& font_;
  std::optional<PixelArea> area_;
  Image image_;
  bool cleared_ = false;
  std::optional<PictureLook> lastLook_;
  std::optional<PictureOrigin> lastPlace_;
  Frame built_;
  Frame stretched_;
};

}  // namespace platform
