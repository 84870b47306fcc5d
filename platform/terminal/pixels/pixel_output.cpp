#include "platform/terminal/pixels/pixel_output.h"

#include "platform/frame/font_system.h"

namespace platform {
namespace {

// Text area and cell size in pixels, for terminals that leave TIOCGWINSZ's
// pixels at 0; the largest sixel image.
constexpr std::string_view kSizeQuery = "\x1b[14t\x1b[16t\x1b[?2;1S";
constexpr std::string_view kDeviceAttributes = "\x1b[c";
// A terminal that never answers must not stop the pictures for good.
constexpr auto kAnswerTimeout = std::chrono::seconds(1);
// The slowest pace of images worth keeping (20 a second), judged over this
// many images the terminal kept waiting.
constexpr auto kSlowestPace = std::chrono::milliseconds(50);
constexpr int kPaceImages = 8;
// Clears what a sixel image leaves on the screen.
constexpr std::string_view kClearScreen = "\x1b[0m\x1b[2J";

}  // namespace

std::string PixelOutput::Query(const KittyQuery& kitty) {
  return kitty.Bytes() + std::string(kSizeQuery);
}

std::unique_ptr<PixelOutput> PixelOutput::Choose(const TerminalFacts& facts,
                                                 const PixelAnswers& answers) {
  const std::optional<TerminalPixels> pixels = ChoosePixels(facts, answers);
  if (!pixels) return nullptr;
  std::string error;
  std::optional<Font> font = LoadSystemFont(error);
  if (!font) return nullptr;
  auto output = std::make_unique<PixelOutput>(*pixels, std::move(*font));
  output->requested_ = answers.deviceAttributes;
  output->Layout(facts.columns, facts.rows);
  return output;
}

PixelOutput::PixelOutput(const TerminalPixels& pixels, Font font)
    : pixels_(pixels), font_(std::move(font)) {
  if (pixels_.protocol == PixelProtocol::Kitty) {
    kitty_.emplace(font_, pixels_.medium);
  } else {
    sixel_.emplace(font_);
  }
}

bool PixelOutput::Layout(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  paced_ = 0;
  pace_ = {};
  fits_ = kitty_ ? kitty_->Layout(columns, rows, pixels_.cellWidth, pixels_.cellHeight)
                 : sixel_->Layout(columns, rows, pixels_.cellWidth, pixels_.cellHeight,
                                  pixels_.sixelWidth, pixels_.sixelHeight, mostRowsALine_);
  return fits_;
}

bool PixelOutput::Resize(const TerminalFacts& facts, const PixelAnswers& answers,
                         std::string& out) {
  out = Remove();
  int width = 0, height = 0;
  CellSize(facts, answers, width, height);
  if (width > 0 && height > 0) {
    pixels_.cellWidth = width;
    pixels_.cellHeight = height;
  }
  return Layout(facts.columns, facts.rows);
}

bool PixelOutput::Busy(const PixelAnswers& answers, Clock::time_point now) {
  const bool busy = sixel_ && answers.deviceAttributes < requested_ &&
                    now - requestedAt_ < kAnswerTimeout;
  waited_ = waited_ || busy;
  return busy;
}

std::string PixelOutput::Frame(const DisplayState& display, const PixelAnswers& answers,
                               Clock::time_point now) {
  if (kitty_) return kitty_->Show(display);
  if (Busy(answers, now)) return {};
  std::string image = sixel_->Show(display);
  if (image.empty()) return image;
  FollowPace(now);
  image += kDeviceAttributes;
  requested_ = std::max(requested_, answers.deviceAttributes) + 1;
  requestedAt_ = now;
  return image;
}

void PixelOutput::FollowPace(Clock::time_point now) {
  // Only an image that waited on the terminal tells its pace.
  if (waited_) {
    ++paced_;
    pace_ += now - requestedAt_;
  }
  waited_ = false;
  if (paced_ < kPaceImages) return;
  const bool slow = pace_ > kSlowestPace * kPaceImages;
  paced_ = 0;
  pace_ = {};
  const int rows = sixel_->Area() ? sixel_->Area()->lineHeight : 1;
  if (!slow || rows <= 1) return;
  // This image is already built: it goes out, the next is smaller.
  mostRowsALine_ = rows - 1;
  Layout(columns_, rows_);
}

std::string PixelOutput::Hide() const {
  if (kitty_) return KittyHideAll();
  return std::string(kClearScreen);
}

std::string PixelOutput::Remove() {
  if (kitty_) return kitty_->Remove();
  return std::string(kClearScreen);
}

std::vector<std::string> PixelOutput::LocalMedia() const {
  if (!kitty_) return {};
  return {kitty_->LocalMedia().begin(), kitty_->LocalMedia().end()};
}

}  // namespace platform
