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
  fits_ = kitty_ ? kitty_->Layout(columns, rows, pixels_.cellWidth, pixels_.cellHeight)
                 : sixel_->Layout(columns, rows, pixels_.cellWidth, pixels_.cellHeight,
                                  pixels_.sixelWidth, pixels_.sixelHeight);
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

bool PixelOutput::Busy(const PixelAnswers& answers) const {
  return sixel_ && answers.deviceAttributes < requested_ &&
         std::chrono::steady_clock::now() - requestedAt_ < kAnswerTimeout;
}

std::string PixelOutput::Frame(const DisplayState& display, const PixelAnswers& answers) {
  if (kitty_) return kitty_->Show(display);
  if (Busy(answers)) return {};
  const auto now = std::chrono::steady_clock::now();
  std::string image = sixel_->Show(display);
  if (image.empty()) return image;
  image += kDeviceAttributes;
  requested_ = std::max(requested_, answers.deviceAttributes) + 1;
  requestedAt_ = now;
  return image;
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
