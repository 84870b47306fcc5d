#include "platform/terminal/pixels/kitty_screen.h"

#include <unistd.h>

#include <algorithm>

namespace platform {
namespace {

// The screen black around the picture, the cursor hidden.
constexpr std::string_view kBlackScreen = "\x1b[?25l\x1b[48;2;0;0;0m\x1b[2J\x1b[0m";
// The terminal removes each local medium once it has read it; one it never
// read (it was busy) would stay behind, so the oldest go once this many newer
// ones have gone out.
constexpr std::size_t kMediaKept = 4;

}  // namespace

KittyScreen::~KittyScreen() {
  for (const std::string& file : media_) unlink(file.c_str());
}

bool KittyScreen::Layout(int columns, int rows, int cellWidth, int cellHeight) {
  cellWidth_ = cellWidth;
  cellHeight_ = cellHeight;
  area_ = FitPicture(PixelsOf(columns, cellWidth), PixelsOf(rows, cellHeight));
  cleared_ = false;
  sent_.reset();
  placed_.reset();
  return area_.has_value();
}

std::string KittyScreen::Show(const DisplayState& display) {
  if (!area_) return {};
  std::string out;
  if (!cleared_) {
    out += kBlackScreen;
    cleared_ = true;
  }
  const PictureOrigin place = VisibleOrigin(display);
  std::optional<int> line;
  if (sent_ && LooksAs(sent_->look, display)) line = LineInPicture(sent_->origin, display);
  const bool sameLook = lastLook_ && LooksAs(*lastLook_, display);
  std::optional<int> oldId;
  if (!line) {
    // The same look at another place: a scroll, worth a picture of it all.
    const bool scrolling = sameLook && lastPlace_ && *lastPlace_ != place;
    const int tallest = std::min(kKittyTallestImage, kMostPicturePixels / area_->width);
    const PictureOrigin origin =
        scrolling ? TallOrigin(display, tallest / area_->lineHeight) : place;
    const int id = sent_ ? 1 - sent_->id : 0;
    if (sent_) oldId = sent_->id;
    BuildPicture(display, font_, origin, *area_, Smoothing::Blend, built_, stretched_);
    std::string localFile;
    out += KittyTransmit(kKittyPictureIds[id], stretched_, medium_, localFile);
    if (!localFile.empty()) media_.push_back(std::move(localFile));
    if (media_.size() > kMediaKept) {
      unlink(media_.front().c_str());
      media_.pop_front();
    }
    sent_ = Sent{LookOfPicture(display), origin, id};
    placed_.reset();
    line = LineInPicture(origin, display);
  }
  KittyPlacement placement;
  placement.column = area_->x / cellWidth_ + 1;
  placement.row = area_->y / cellHeight_ + 1;
  placement.xOffset = area_->x % cellWidth_;
  placement.yOffset = area_->y % cellHeight_;
  placement.sourceY = *line * area_->lineHeight;
  placement.width = area_->width;
  placement.height = area_->height;
  if (placement != placed_) {
    out += KittyPlace(kKittyPictureIds[sent_->id], placement);
    placed_ = placement;
  }
  if (oldId) out += KittyDelete(kKittyPictureIds[*oldId]);
  if (!sameLook) lastLook_ = LookOfPicture(display);
  lastPlace_ = place;
  return out;
}

std::string KittyScreen::Remove() {
  std::string out = KittyDelete(kKittyPictureIds[0]) + KittyDelete(kKittyPictureIds[1]);
  for (const std::string& file : media_) unlink(file.c_str());
  media_.clear();
  sent_.reset();
  placed_.reset();
  cleared_ = false;
  return out;
}

}  // namespace platform
