#include "platform/frame/font_system.h"

#include <cstdlib>

namespace platform {
namespace {

// Where Debian's console-data package puts it; kbd's tree on other systems.
constexpr const char* kSystemFonts[] = {
    "/usr/share/consolefonts/default8x16.psf.gz",
    "/usr/share/kbd/consolefonts/default8x16.psf.gz",
};

}  // namespace

std::optional<Font> FindFont(const char* chosen, std::span<const char* const> systemPaths,
                             std::string& error) {
  if (chosen != nullptr && *chosen != '\0') {
    auto font = LoadPsfFile(chosen, error);
    if (!font) error = "DADODEZI_FONT: " + error;
    return font;
  }
  std::string reasons;
  for (const char* path : systemPaths) {
    std::string why;
    if (auto font = LoadPsfFile(path, why)) return font;
    reasons += "\n  " + why;
  }
  error =
      "no code page 437 8 x 16 font for the window. Install the console-data package "
      "(apt-get install console-data) or name a PSF font in DADODEZI_FONT." +
      reasons;
  return std::nullopt;
}

std::optional<Font> LoadSystemFont(std::string& error) {
  return FindFont(std::getenv("DADODEZI_FONT"), kSystemFonts, error);
}

}  // namespace platform
