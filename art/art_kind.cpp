#include "art/art_kind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace art {

namespace {

std::string Extension(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return "";
  std::string extension(base.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return extension;
}

bool Begins(Bytes first, const char* signature, std::size_t length) {
  return first.size() >= length && std::memcmp(first.data(), signature, length) == 0;
}

// What the first bytes say the file is, when it is no art; empty otherwise.
std::string Signature(Bytes first) {
  if (Begins(first, "GIF87a", 6) || Begins(first, "GIF89a", 6)) return "a GIF image";
  if (Begins(first, "\x89PNG\r\n\x1A\n", 8)) return "a PNG image";
  if (Begins(first, "\xFF\xD8\xFF", 3)) return "a JPEG image";
  if (Begins(first, "MZ", 2)) return "a DOS or Windows program";
  if (Begins(first, "PK\x03\x04", 4)) return "a ZIP archive";
  if (Begins(first, "!|", 2)) return "a RIPscrip file";
  return "";
}

}  // namespace

Recognition Recognise(std::string_view name, Bytes first, std::optional<SauceType> sauce) {
  const std::string extension = Extension(name);
  if (sauce) {
    switch (sauce->dataType) {
      case 1:  // character
        if (sauce->fileType == 3) return {ArtKind::NotArt, "a RIPscrip file (SAUCE)"};
        if (sauce->fileType == 4) return {ArtKind::PcBoard, ""};
        if (sauce->fileType == 8) return {ArtKind::Tundra, ""};
        break;
      case 2: return {ArtKind::NotArt, "a bitmap image (SAUCE)"};
      case 3: return {ArtKind::NotArt, "a vector drawing (SAUCE)"};
      case 4: return {ArtKind::NotArt, "audio (SAUCE)"};
      case 5: return {ArtKind::BinaryText, ""};
      case 6: return {ArtKind::XBin, ""};
      case 7: return {ArtKind::NotArt, "an archive (SAUCE)"};
      case 8: return {ArtKind::NotArt, "a program (SAUCE)"};
      default: break;
    }
  }
  if (std::string what = Signature(first); !what.empty()) return {ArtKind::NotArt, what};
  if (extension == "COM" || extension == "EXE") return {ArtKind::NotArt, "a DOS program"};
  if (extension == "RIP") return {ArtKind::NotArt, "a RIPscrip file"};
  // SAUCE's character types other than those above leave the extension to
  // tell (it has no type for ArtWorx or iCE Draw); a named type wins.
  const bool sauceNamesText = sauce && sauce->dataType == 1;
  if (extension == "ADF") return {ArtKind::Artworx, ""};
  if (extension == "IDF") return {ArtKind::IceDraw, ""};
  if (sauceNamesText) return {ArtKind::Ansi, ""};
  if (extension == "BIN") return {ArtKind::BinaryText, ""};
  if (extension == "XB") return {ArtKind::XBin, ""};
  if (extension == "PCB") return {ArtKind::PcBoard, ""};
  if (extension == "TND") return {ArtKind::Tundra, ""};
  return {ArtKind::Ansi, ""};
}

std::string_view KindName(ArtKind kind) {
  switch (kind) {
    case ArtKind::Ansi: return "ANSI";
    case ArtKind::BinaryText: return "BIN";
    case ArtKind::XBin: return "XBin";
    case ArtKind::Artworx: return "ArtWorx ADF";
    case ArtKind::IceDraw: return "iCE Draw IDF";
    case ArtKind::PcBoard: return "PCBoard";
    case ArtKind::Tundra: return "Tundra Draw";
    case ArtKind::NotArt: return "not art";
  }
  return "";
}

}  // namespace art
