#include "platform/terminal/pixels/sixel_screen.h"

#include "platform/terminal/pixels/sixel_image.h"

namespace platform {
namespace {

// The screen black around the picture, the cursor hidden.
constexpr std::string_view kBlackScreen = "\x1b[?25l\x1b[48;2;0;0;0m\x1b[2J\x1b[0m";

}  // namespace

bool SixelScreen::Layout(int columns, int rows, int cellWidth, int cellHeight, int largestWidth,
                         int largestHeight) {
  int width = columns * cellWidth, height = (rows - 1) * cellHeight;
  area_ = FitPicture(width, height);
  // The image starts at the top left cell: a terminal drops one larger than
  // it takes, so the picture and its margin must fit.
  if (area_ && largestWidth > 0 && largestHeight > 0 &&
      (area_->x + area_->width > largestWidth || area_->y + area_->height > largestHeight)) {
    area_ = FitPicture(std::min(width, largestWidth), std::min(height, largestHeight));
  }
  cleared_ = false;
  lastLook_.reset();
  lastPlace_.reset();
  return area_.has_value();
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
  out += "\x1b[H";
  out += SixelImage(stretched_, area_->x, area_->y);
  lastLook_ = LookOfPicture(display);
  lastPlace_ = place;
  return out;
}

}  // namespace platform
