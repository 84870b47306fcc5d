#include "platform/frame/font_file.h"

#include "platform/frame/font_bytes.h"
#include "platform/frame/font_psf.h"
#include "platform/frame/font_truetype.h"

namespace platform {

std::optional<Font> LoadFontFile(const std::string& path, std::string& error) {
  const auto bytes = ReadFontBytes(path, error);
  if (!bytes) return std::nullopt;
  std::optional<Font> font;
  if (LooksLikeTrueType(*bytes)) {
    if (auto pixel = ParsePixelTrueType(*bytes, error)) font = std::move(pixel->font);
  } else {
    font = ParsePsf(*bytes, error);
  }
  if (!font) error = path + ": " + error;
  return font;
}

}  // namespace platform
