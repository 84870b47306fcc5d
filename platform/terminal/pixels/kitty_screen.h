// The VGA's pixels through the kitty graphics protocol. A picture of all of
// text memory is transmitted once while its cells, colours, blink and cursor
// stay the same, and each frame is a placement of its 400-line rectangle at
// the frame's scan line: a scroll costs a placement. A frame whose look
// changes (a fade, typing) transmits its own 400 lines. The picture of
// memory holds as many rows as kMostPicturePixels allows. Each picture goes to
// the other of two image ids and the old one is deleted after the new one is
// placed, so nothing flickers.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/frame/font.h"
#include "platform/terminal/pixels/kitty_graphics.h"
#include "platform/terminal/pixels/pixel_picture.h"

namespace platform {

inline constexpr std::uint32_t kKittyPictureIds[2] = {0x44440001, 0x44440002};
// The most pixel rows kitty takes in one image.
inline constexpr int kKittyTallestImage = 10000;

class KittyScreen {
 public:
  KittyScreen(const Font& font, KittyMedium medium) : font_(font), medium_(medium) {}
  ~KittyScreen();
  KittyScreen(const KittyScreen&) = delete;
  KittyScreen& operator=(const KittyScreen&) = delete;

  // The terminal's cells and their size in pixels; false where the picture
  // does not fit. The next frame clears the screen and sends anew.
  bool Layout(int columns, int rows, int cellWidth, int cellHeight);

  // What shows `display`: nothing when it looks as the frame before.
  std::string Show(const DisplayState& display);

  // Deletes the images and what the terminal left of their local media; the
  // next frame sends anew.
  std::string Remove();

  // The files of the local media sent of late that the terminal may not have
  // read yet: what must go if the process ends without Remove.
  const std::deque<std::string>& LocalMedia() const { return media_; }

 private:
  struct Sent {
    PictureLook look;
    PictureOrigin origin;
    int id = 0;  // index into kKittyPictureIds
  };

  const Font& font_;
  KittyMedium medium_;
  int cellWidth_ = 0;
  int cellHeight_ = 0;
  std::optional<PixelArea> area_;
  bool cleared_ = false;
  std::optional<Sent> sent_;
  std::optional<KittyPlacement> placed_;
  std::optional<PictureLook> lastLook_;
  std::optional<PictureOrigin> lastPlace_;
  Frame built_;
  Frame stretched_;
  std::deque<std::string> media_;
};

}  // namespace platform
