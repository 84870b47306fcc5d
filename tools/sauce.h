// SAUCE, the record that art tools append to a file after its Ctrl-Z: 128
// bytes at the very end, "SAUCE00" first, optionally preceded by a comment
// block ("COMNT" and 64-byte lines). Read only from the file's own bytes: a
// record that lies about its comments or is cut short is reported, never
// followed past the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tools {

inline constexpr std::size_t kSauceRecordBytes = 128;
inline constexpr std::size_t kSauceCommentLineBytes = 64;

struct SauceRecord {
  std::string title, author, group;
  std::string date;  // CCYYMMDD as written
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 0, fileType = 0;
  std::uint16_t tInfo1 = 0, tInfo2 = 0, tInfo3 = 0, tInfo4 = 0;
  std::uint8_t flags = 0;
  std::string fontName;  // TInfoS
  std::vector<std::string> comments;

  // Character and binary text: the blink bit is a bright background.
  bool IceColours() const { return (flags & 0x01) != 0; }
  // Letter spacing (bits 1-2): 2 asks for 9-pixel cells, 1 for 8.
  bool NinePixelCells() const { return ((flags >> 1) & 0x03) == 2; }
  // Aspect ratio (bits 3-4): 1 asks for the legacy device's tall pixels.
  bool TallPixels() const { return ((flags >> 3) & 0x03) == 1; }
  // The flags in words, for --info: "iCE colours, 9-pixel letters, ...".
  std::string FlagsInWords() const;
  // The width in characters where the data type says one (0: unknown).
  std::uint16_t Width() const;
  std::string DataTypeName() const;
};

enum class SauceStatus { None, Found, Bad, Unreadable };

struct SauceResult {
  SauceStatus status = SauceStatus::None;
  SauceRecord record;
  std::string problem;  // with Bad and Unreadable: what is wrong, for the user
};

// `tail` holds the last bytes of a file (all of it, or at least the last
// 128 + 255 * 64 + 5 bytes); `fileBytes` is the whole file's size.
SauceResult ParseSauce(std::span<const std::uint8_t> tail, std::uint64_t fileBytes);

// How many of a whole file's bytes are the art: those before its SAUCE
// record, the record's comment block and the Ctrl-Z before them; all of them
// without a record.
std::size_t ArtBytes(std::span<const std::uint8_t> file);

// Reads the end of a file and parses it.
SauceResult ReadSauce(const std::string& path);

// One block of "name: value" lines, or one JSON object, for --info; with
// the file's format when one is given.
std::string SauceAsText(const std::string& name, const SauceResult& sauce,
                        const std::string& format = "");
std::string SauceAsJson(const std::string& name, const SauceResult& sauce,
                        const std::string& format = "");

}  // namespace tools
