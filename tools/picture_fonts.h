// The fonts dadodezi-render draws its pictures with: the IBM adapters' ROM
// fonts that SAUCE records name, each as high as the adapter's cells, so the
// picture is as tall as that adapter showed it (8 x 8 cells: half a VGA's).
#pragma once

#include <optional>
#include <string>

#include "platform/frame/font.h"
#include "platform/frame/font_system.h"
#include "tools/sauce.h"
#include "tools/sauce_fonts.h"

namespace tools {

class PictureFonts {
 public:
  // `chosen` is --font's name (empty: none), drawn for every file; else
  // DADODEZI_FONT's font, when set, is; else each file's own. False with
  // `error` when the font to draw every file with can't be had, or when
  // neither fonts-pc nor console-data gives the VGA's. `nineDot` kNotWanted
  // for pictures of 8-dot cells only: the fonts' 9-dot alternates are left out.
  bool Load(const std::string& chosen, std::string& error,
            platform::NineDot nineDot = platform::NineDot::kWanted);

  // The font for a file with this record (or none). A named font that
  // fonts-pc lacks falls back to the VGA's, as unknown names do.
  const platform::Font& For(const SauceResult& sauce);

 private:
  std::optional<platform::Font> every_;  // --font or DADODEZI_FONT
  platform::Font vga_;
  std::optional<platform::Font> ega_, cga_;  // loaded when first needed
  bool egaTried_ = false, cgaTried_ = false;
  platform::NineDot nineDot_ = platform::NineDot::kWanted;
};

}  // namespace tools
