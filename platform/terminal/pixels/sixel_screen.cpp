#include "platform/terminal/pixels/sixel_screen.h"

#include "platform/terminal/pixels/sixel_image.h"

namespace platform {
namespace {

// The screen black around the picture, the cursor hidden.
constexpr std::string_view kBlackScreen = "\x1b[?25l\x1b[48;2;0;0;0m\x1b[2J\x1b[0m";

int RoundUp(int value, int step) {
  return (value + step - 1) / step * step;
}

}  // namespace

SixelScreen::Image SixelScreen::ImageOf(const PixelArea& area, int cellWidth, int cellHeight) {
  Image image;
  image.column = area.x / cellWidth + 1;
  image.row = area.y / cellHeight + 1;
  image.x = area.x % cellWidth;
  image.y = area.y % cellHeight;
  image.width = RoundUp(image.x + area.width, cellWidth);
  image.height = RoundUp(image.y + area.height, cellHeight);
  return image;
}

bool SixelScreen::Layout(int columns, int rows, int cellWidth, int cellHeight, int largestWidth,
                         int largestHeight, int mostRowsALine) {
  cleared_ = false;
  lastLook_.reset();
  lastPlace_.reset();
  area_.reset();
  if (cellWidth <= 0 || cellHeight <= 0) return false;
  const int width = PixelsOf(columns, cellWidth), height = PixelsOf(rows - 1, cellHeight);
  // A terminal drops an image larger than it takes: fewer rows a scan line
  // until the image fits.
  for (int most = mostRowsALine; most > 0; --most) {
    area_ = FitPicture(width, height, most);
    if (!area_) break;
    image_ = ImageOf(*area_, cellWidth, cellHeight);
    if (image_.width <= largestWidth && image_.height <= largestHeight) return true;
    most = area_->lineHeight;
    area_.reset();
  }
  return false;
}

std::string SixelScreen::Show(const DisplayState& display) {
  if (!area_) return {};
  const PictureOrigin place = VisibleOrigin(display);
  if (cleared_ && lastPlace_ == place && lastLook_ && LooksAs(*lastLook_, display)) return {};
  std::string out;
  if (!cleared_) {
    out += kBlackScreen;
    cleared_ = true;
  }
  BuildPicture(display, font_, place, *area_, Smoothing::Dither, built_, stretched_);
  out += "\x1b[" + std::to_string(image_.row) + ";" + std::to_string(image_.column) + "H";
  out += SixelImage(stretched_, image_.x, image_.y, image_.width, image_.height);
  lastLook_ = LookOfPicture(display);
  lastPlace_ = place;
  return out;
}

}  // namespace platform
