#include "tools/render_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/frame/cell_png.h"

namespace tools {

bool ArtPng(const LoadedArt& art, const platform::Font& font, const PictureLook& look,
            std::string& bytes, std::string& error) {
  const art::Picture& picture = art.picture;
  platform::CellPicture cells;
  cells.cells = picture.cells.data();
  cells.cellColours = picture.colours.empty() ? nullptr : picture.colours.data();
  cells.columns = static_cast<int>(picture.width);
  cells.rows = static_cast<int>(art.shownRows);
  cells.colours = picture.palette ? *picture.palette : kModeThreeColours;
  if (picture.font) {
    cells.glyphs = picture.font->bits.data();
    cells.glyphHeight = picture.font->height;
    cells.glyphCount = picture.font->glyphs;
  } else {
    cells.glyphs = font.Glyphs(art.nineDot);
    cells.glyphHeight = font.height;
    cells.glyphCount = font.count;
  }
  cells.nineDot = art.nineDot;
  cells.blink = !picture.iceColours;
  cells.scale = look.scale;
  cells.aspect = art.aspect;
  return platform::EncodeCellPng(cells, bytes, error);
}

std::string ArtBin(const LoadedArt& art) {
  return std::string(art.picture.cells.begin(), art.picture.cells.end());
}

std::string ArtText(const LoadedArt& art, const PictureLook& look) {
  const art::Picture& picture = art.picture;
  return RenderPictureAsText(picture.cells.data(),
                             picture.colours.empty() ? nullptr : picture.colours.data(),
                             picture.width, art.shownRows,
                             picture.palette ? *picture.palette : kModeThreeColours,
                             picture.iceColours, look.colours);
}

bool WriteOutput(const std::string& path, const std::string& bytes, std::string& error) {
  if (path == "-") {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
      error = "cannot write the output";
      return false;
    }
    return true;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !wrote) {
    error = path + ": " + std::strerror(errno);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace tools
