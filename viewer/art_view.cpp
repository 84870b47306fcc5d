#include "viewer/art_view.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "art/binary_text.h"
#include "art/load_picture.h"
#include "art/sauce_fields.h"
#include "art/tundra.h"
#include "platform/bios/bios.h"
#include "platform/dos/dos.h"
#include "viewer/ansi.h"
#include "viewer/canvas.h"
#include "viewer/palette.h"

namespace viewer {

namespace {

namespace dos = platform::dos;

// More than any picture the canvas holds needs; a larger file is read this far.
constexpr std::uint32_t kMostBytes = 16u << 20;
constexpr std::uint32_t kRecordBytes = art::kSauceBytes;
constexpr std::uint8_t kTextPaletteRegisters[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
                                                    0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B,
                                                    0x3C, 0x3D, 0x3E, 0x3F};

// What EndArtView puts back.
struct ArtViewRecord {
  DacPalette ScreenPalette{};
  bool FiveTwelve = false;
};
ArtViewRecord ArtView;

bool ReadAt(dos::Handle handle, std::uint32_t at, std::uint8_t* bytes, std::uint32_t count) {
  std::uint32_t position = 0;
  if (dos::MoveFilePointer(handle, static_cast<std::int32_t>(at), 0, position) != dos::kNoError) {
    return false;
  }
  std::uint32_t got = 0;
  while (got < count) {
    const auto want = static_cast<std::uint16_t>(std::min<std::uint32_t>(count - got, 0x8000));
    std::uint16_t done = 0;
    if (dos::ReadFile(handle, bytes + got, want, done) != dos::kNoError || done == 0) return false;
    got += done;
  }
  return true;
}

// The picture's first 80 columns and 200 rows into the blank canvas.
void DrawPicture(const art::Picture& picture) {
  ClearCanvas();
  const std::uint32_t columns = std::min(picture.width, kCanvasColumns);
  const std::uint32_t rows = std::min(picture.height, kCanvasRows);
  for (std::uint32_t row = 0; row < rows; ++row) {
    const std::uint8_t* from = picture.cells.data() + std::size_t{2} * row * picture.width;
    std::copy_n(from, 2 * columns, CanvasCells + std::size_t{2} * row * kCanvasColumns);
  }
  TextCanvas.HighestRow = rows;
}

// What a broken file's own header says, in the canvas's first row.
void DrawProblem(art::ArtKind kind, const std::string& problem) {
  ClearCanvas();
  const std::string text = std::string(art::KindName(kind)) + ": " + problem;
  const std::uint32_t length = std::min<std::uint32_t>(static_cast<std::uint32_t>(text.size()),
                                                        kCanvasColumns);
  for (std::uint32_t i = 0; i < length; ++i) {
    CanvasCells[2 * i] = static_cast<std::uint8_t>(text[i]);
    CanvasCells[2 * i + 1] = 0x07;
  }
  TextCanvas.HighestRow = 1;
}

// The fade brings in SavedPalette: the file's colours go there, in the DAC
// entries of the text colours.
void UsePalette(const art::Palette& palette) {
  for (int i = 0; i < 16; ++i) {
    DacEntry& entry = SavedPalette[kTextPaletteRegisters[i]];
    entry.red = static_cast<std::uint8_t>(palette[i] >> 18 & 0x3F);
    entry.green = static_cast<std::uint8_t>(palette[i] >> 10 & 0x3F);
    entry.blue = static_cast<std::uint8_t>(palette[i] >> 2 & 0x3F);
  }
}

// INT 10h 1100h for each 256 glyphs; with 512, attribute bit 3 picks the
// second block and no longer brightens: colours 8-15 show as 0-7.
void UseFont(const art::Font& font) {
  const auto height = static_cast<std::uint8_t>(font.height);
  platform::bios::LoadUserFont(font.bits.data(), 256, 0, 0, height);
  ArtView.FiveTwelve = font.glyphs == 512;
  if (ArtView.FiveTwelve) {
    platform::bios::LoadUserFont(font.bits.data() + std::size_t{256} * height, 256, 0, 1, height);
    platform::bios::SetCharacterMapSelect(0x04);  // map A (bit 3 set): block 1; map B: block 0
    for (int i = 0; i < 8; ++i) {
      platform::bios::SetPaletteRegister(static_cast<std::uint8_t>(8 + i),
                                         kTextPaletteRegisters[i]);
    }
  }
}

}  // namespace

bool LoadArtFile(const ShortString& name) {
  dos::Handle handle = 0;
  if (dos::OpenForReading(std::string(name.View()), handle) != dos::kNoError) {
    LoadAnsiFile(name);
    return false;
  }
  std::uint32_t size = 0;
  std::optional<art::SauceFields> sauce;
  std::array<std::uint8_t, art::kSauceBytes> record{};
  if (dos::MoveFilePointer(handle, 0, 2, size) == dos::kNoError && size >= kRecordBytes &&
      ReadAt(handle, size - kRecordBytes, record.data(), kRecordBytes)) {
    sauce = art::SauceFieldsOf(record);
  }
  std::array<std::uint8_t, 16> first{};
  const std::uint32_t firstBytes = std::min<std::uint32_t>(size, first.size());
  const bool readFirst = ReadAt(handle, 0, first.data(), firstBytes);
  std::optional<art::SauceType> type;
  if (sauce) type = sauce->type;
  const art::ArtKind kind =
      readFirst ? art::Recognise(std::string(name.View()), art::Bytes(first.data(), firstBytes), type).kind
                : art::ArtKind::Ansi;
  if (kind == art::ArtKind::Ansi || kind == art::ArtKind::NotArt) {
    dos::CloseFile(handle);
    LoadAnsiFile(name);
    return false;
  }

  // The art's bytes: those before the record, its comments and the Ctrl-Z.
  std::uint32_t artBytes = size;
  if (sauce) artBytes -= static_cast<std::uint32_t>(
                 std::min<std::size_t>(artBytes, art::kSauceBytes + sauce->CommentBytes()));
  artBytes = std::min(artBytes, kMostBytes);
  std::vector<std::uint8_t> bytes(artBytes);
  const bool read = ReadAt(handle, 0, bytes.data(), artBytes);
  dos::CloseFile(handle);
  if (sauce && !bytes.empty() && bytes.back() == 0x1A) bytes.pop_back();

  ArtView = ArtViewRecord{SavedPalette, false};
  const std::uint32_t width = sauce && sauce->Width() ? sauce->Width() : art::kBinDefaultWidth;
  art::LoadResult result = read ? art::LoadPicture(kind, bytes, width, sauce && sauce->IceColours())
                                : art::Broken("cannot be read");
  if (!result.picture) {
    DrawProblem(kind, result.problem);
    return true;
  }
  art::Picture& picture = *result.picture;
  if (!picture.colours.empty()) art::ToSixteenColours(picture, kCanvasColumns, kCanvasRows);
  DrawPicture(picture);
  if (picture.palette) UsePalette(*picture.palette);
  if (picture.font) UseFont(*picture.font);
  if (picture.iceColours) platform::bios::SetBlinking(false);
  return true;
}

void EndArtView() {
  platform::bios::LoadRomFont(0);
  if (ArtView.FiveTwelve) {
    platform::bios::LoadRomFont(1);
    platform::bios::SetCharacterMapSelect(0x00);
    for (int i = 8; i < 16; ++i) {
      platform::bios::SetPaletteRegister(static_cast<std::uint8_t>(i), kTextPaletteRegisters[i]);
    }
  }
  platform::bios::SetBlinking(true);
  SavedPalette = ArtView.ScreenPalette;
  ArtView = ArtViewRecord{};
}

}  // namespace viewer
