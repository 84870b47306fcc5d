#include "tools/render_art.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "art/binary_text.h"
#include "art/load_picture.h"
#include "tools/art_pack.h"
#include "tools/render_load.h"
#include "tools/sauce.h"
#include "viewer/canvas.h"

namespace tools {

namespace {

LoadedArt Outcome(ArtOutcome outcome, std::string reason) {
  LoadedArt loaded;
  loaded.outcome = outcome;
  loaded.reason = std::move(reason);
  return loaded;
}

// The whole file, or its first `most` bytes; false when it can't be read.
bool ReadBytes(const std::string& path, std::size_t most, std::vector<std::uint8_t>& bytes,
               std::uint64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  size = static_cast<std::uint64_t>(info.st_size);
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, most)));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return true;
}

}  // namespace

LoadedArt LoadArt(const std::string& path, const std::string& name, const ArtSettings& settings) {
  if (const std::string why = WhyUnreadable(path); !why.empty()) {
    return Outcome(ArtOutcome::Failed, why);
  }
  // Without SAUCE's settings its record is still no part of the picture.
  const SauceResult sauce = ReadSauce(path);
  const bool recorded = sauce.status == SauceStatus::Found || sauce.status == SauceStatus::Bad;
  const bool hasSauce = recorded && settings.sauce;
  std::optional<art::SauceType> type;
  if (hasSauce) type = art::SauceType{sauce.record.dataType, sauce.record.fileType};

  std::vector<std::uint8_t> first;
  std::uint64_t size = 0;
  if (!ReadBytes(path, 16, first, size)) return Outcome(ArtOutcome::Failed, "cannot read");
  const art::Recognition recognition = art::Recognise(name, first, type);
  if (recognition.kind == art::ArtKind::NotArt) {
    return Outcome(ArtOutcome::Skipped, recognition.notArt);
  }

  LoadedArt loaded;
  loaded.kind = recognition.kind;
  const bool sauceIce = hasSauce && sauce.record.IceColours();
  const bool ice = settings.ice == IceMode::On || (settings.ice == IceMode::Auto && sauceIce);
  loaded.nineDot = settings.nineDot || (hasSauce && sauce.record.NinePixelCells());
  loaded.aspect = settings.aspect || (hasSauce && sauce.record.TallPixels());
  const std::uint32_t sauceWidth = hasSauce ? sauce.record.Width() : 0;

  if (recognition.kind == art::ArtKind::Ansi) {
    // The viewer's loader and rules on a page as wide as asked, as tall as
    // the file reaches.
    const std::uint32_t width = std::min<std::uint32_t>(
        settings.columns ? settings.columns : sauceWidth ? sauceWidth : viewer::kCanvasColumns,
        kWidestAnsi);
    art::Picture& picture = loaded.picture;
    viewer::CanvasPage = viewer::CanvasPageRecord{
        width, viewer::kCanvasRows,
        static_cast<std::uint32_t>(std::min<std::uint64_t>(art::kMostCells / width, 0xFFFFFFFFu)),
        &picture.cells};
    std::string error;
    const bool read = LoadIntoCanvas(path, error);
    const std::uint32_t mostRows = viewer::CanvasPage.MostRows;
    viewer::CanvasPage = viewer::CanvasPageRecord{};
    if (!read) return Outcome(ArtOutcome::Failed, error);
    // Rows the cursor passed without drawing are the picture's too, but not
    // the one it came to rest on after the last line end.
    const viewer::TextCanvasRecord& end = viewer::TextCanvas;
    const bool restsBelow =
        end.HighestRow > 1 && end.CursorRow == end.HighestRow && end.CursorColumn == 1;
    loaded.shownRows = std::min(end.HighestRow - (restsBelow ? 1 : 0), mostRows);
    picture.width = width;
    picture.height = std::max(viewer::kCanvasRows, loaded.shownRows);
    const std::size_t had = picture.cells.size();
    picture.cells.resize(std::size_t{2} * picture.width * picture.height);
    for (std::size_t i = had; i < picture.cells.size(); i += 2) {
      picture.cells[i] = ' ';
      picture.cells[i + 1] = 0x07;
    }
    picture.iceColours = ice;
    return loaded;
  }

  if (size > kLongestMember) {
    return Outcome(ArtOutcome::Failed, "larger than " + std::to_string(kLongestMember >> 20) + " MiB");
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadBytes(path, static_cast<std::size_t>(size), bytes, size)) {
    return Outcome(ArtOutcome::Failed, "cannot read");
  }
  const std::size_t artBytes = recorded ? ArtBytes(bytes) : bytes.size();
  const std::uint32_t binWidth =
      settings.columns ? settings.columns : sauceWidth ? sauceWidth : art::kBinDefaultWidth;
  art::LoadResult result =
      art::LoadPicture(recognition.kind, art::Bytes(bytes.data(), artBytes), binWidth, ice);
  if (!result.picture) {
    return Outcome(ArtOutcome::Failed,
                   std::string(art::KindName(recognition.kind)) + ": " + result.problem);
  }
  loaded.picture = std::move(*result.picture);
  if (loaded.picture.height == 0 || loaded.picture.width == 0) {
    return Outcome(ArtOutcome::Skipped, std::string(art::KindName(recognition.kind)) +
                                            " without a picture (only a palette or font)");
  }
  if (settings.ice == IceMode::On) loaded.picture.iceColours = true;
  loaded.shownRows = loaded.picture.height;
  return loaded;
}

}  // namespace tools
