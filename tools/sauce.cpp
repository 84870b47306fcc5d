#include "tools/sauce.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdio>
#include <string_view>

#include "platform/pc/cp437.h"
#include "tools/sauce_fonts.h"
#include "tools/shown_text.h"

namespace tools {

namespace {

constexpr std::size_t kLongestTail = kSauceRecordBytes + 255 * kSauceCommentLineBytes + 5;

// A fixed-width field: code page 437, padded with spaces or NULs.
std::string Field(std::span<const std::uint8_t> bytes) {
  std::size_t length = bytes.size();
  while (length > 0 && (bytes[length - 1] == ' ' || bytes[length - 1] == 0)) --length;
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    if (bytes[i] == 0) break;
    platform::cp437::AppendGlyphUtf8(text, bytes[i]);
  }
  return text;
}

std::uint16_t Word(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Dword(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool DigitsOnly(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// CCYYMMDD naming a day of the calendar.
bool CalendarDate(const std::string& date) {
  if (date.size() != 8 || !DigitsOnly(date)) return false;
  const int year = std::stoi(date.substr(0, 4));
  const int month = std::stoi(date.substr(4, 2));
  const int day = std::stoi(date.substr(6, 2));
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
}

// A JSON string of any bytes: valid UTF-8 as it is, each byte that is not
// UTF-8 as the text \xNN (JSON can't carry the byte itself).
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    const auto decoded = platform::cp437::DecodeUtf8(text);
    const auto byte = static_cast<unsigned char>(text.front());
    char escaped[8];
    if (!decoded) {
      std::snprintf(escaped, sizeof escaped, "\\\\x%02X", byte);
      out += escaped;
      text.remove_prefix(1);
      continue;
    }
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (const char32_t c = decoded->character; c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out.append(text.substr(0, decoded->length));
    }
    text.remove_prefix(decoded->length);
  }
  out += '"';
}

}  // namespace

std::uint16_t SauceRecord::Width() const {
  // Character (1) and XBin (6) keep the width in TInfo1; BinaryText (5)
  // in the file type, in units of two columns.
  if (dataType == 1 || dataType == 6) return tInfo1;
  if (dataType == 5) return static_cast<std::uint16_t>(fileType * 2);
  return 0;
}

std::string SauceRecord::FlagsInWords() const {
  std::string words = IceColours() ? "iCE colours" : "blink";
  const int spacing = (flags >> 1) & 0x03, aspect = (flags >> 3) & 0x03;
  words += spacing == 1   ? ", 8-pixel letters"
           : spacing == 2 ? ", 9-pixel letters"
           : spacing == 3 ? ", unknown letter spacing"
                          : "";
  words += aspect == 1   ? ", legacy aspect ratio (tall pixels)"
           : aspect == 2 ? ", square pixels"
           : aspect == 3 ? ", unknown aspect ratio"
                         : "";
  return words;
}

std::string SauceRecord::DataTypeName() const {
  static constexpr std::array<const char*, 9> kNames = {
      "none", "character", "bitmap", "vector", "audio", "binary text", "xbin", "archive",
      "executable"};
  return dataType < kNames.size() ? kNames[dataType] : "unknown (" + std::to_string(dataType) + ")";
}

SauceResult ParseSauce(std::span<const std::uint8_t> tail, std::uint64_t fileBytes) {
  SauceResult result;
  if (tail.size() < kSauceRecordBytes) return result;
  fileBytes = std::max<std::uint64_t>(fileBytes, tail.size());
  const std::uint8_t* r = tail.data() + tail.size() - kSauceRecordBytes;
  if (!std::equal(r, r + 5, "SAUCE")) return result;
  SauceRecord& s = result.record;
  result.status = SauceStatus::Found;
  if (r[5] != '0' || r[6] != '0') {
    result.status = SauceStatus::Bad;
    result.problem = "unknown SAUCE version";
    return result;
  }
  s.title = Field({r + 7, 35});
  s.author = Field({r + 42, 20});
  s.group = Field({r + 62, 20});
  s.date = Field({r + 82, 8});
  s.fileSize = Dword(r + 90);
  s.dataType = r[94];
  s.fileType = r[95];
  s.tInfo1 = Word(r + 96);
  s.tInfo2 = Word(r + 98);
  s.tInfo3 = Word(r + 100);
  s.tInfo4 = Word(r + 102);
  const std::uint8_t commentLines = r[104];
  s.flags = r[105];
  s.fontName = Field({r + 106, 22});

  std::vector<std::string> problems;
  if (!s.date.empty() && (s.date.size() != 8 || !DigitsOnly(s.date))) {
    problems.push_back("date is not CCYYMMDD");
  } else if (!s.date.empty() && !CalendarDate(s.date)) {
    problems.push_back("date " + s.date + " is no day of the calendar");
  }
  if (commentLines > 0) {
    const std::size_t block = 5 + commentLines * kSauceCommentLineBytes;
    if (block + kSauceRecordBytes > tail.size()) {
      problems.push_back("says " + std::to_string(commentLines) +
                         " comment lines but the file is too short for them");
    } else {
      const std::uint8_t* c = r - block;
      if (!std::equal(c, c + 5, "COMNT")) {
        problems.push_back("says " + std::to_string(commentLines) +
                           " comment lines but has no comment block");
      } else {
        for (std::size_t line = 0; line < commentLines; ++line) {
          s.comments.push_back(Field({c + 5 + line * kSauceCommentLineBytes,
                                      kSauceCommentLineBytes}));
        }
      }
    }
  }
  // The size field counts the art before the EOF mark and the record; it
  // can't exceed what precedes the record.
  if (s.fileSize > fileBytes - kSauceRecordBytes) {
    problems.push_back("file size field (" + std::to_string(s.fileSize) +
                       ") is larger than the file");
  }
  if (!problems.empty()) {
    result.status = SauceStatus::Bad;
    for (const std::string& problem : problems) {
      if (!result.problem.empty()) result.problem += "; ";
      result.problem += problem;
    }
  }
  return result;
}

std::size_t ArtBytes(std::span<const std::uint8_t> file) {
  if (file.size() < kSauceRecordBytes) return file.size();
  std::size_t end = file.size() - kSauceRecordBytes;
  if (!std::equal(file.begin() + static_cast<long>(end), file.begin() + static_cast<long>(end) + 5,
                  "SAUCE")) {
    return file.size();
  }
  const std::size_t block = 5 + file[end + 104] * kSauceCommentLineBytes;
  if (file[end + 104] > 0 && block <= end &&
      std::equal(file.begin() + static_cast<long>(end - block),
                 file.begin() + static_cast<long>(end - block) + 5, "COMNT")) {
    end -= block;
  }
  if (end > 0 && file[end - 1] == 0x1A) --end;
  return end;
}

SauceResult ReadSauce(const std::string& path) {
  SauceResult result;
  result.status = SauceStatus::Unreadable;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    result.problem = errno == ENOENT ? "no such file" : "not a readable regular file";
    return result;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, kLongestTail));
  std::vector<std::uint8_t> tail(want);
  const ssize_t got = ::pread(fd, tail.data(), want, static_cast<off_t>(size - want));
  ::close(fd);
  if (got != static_cast<ssize_t>(want)) {
    result.problem = "cannot read";
    return result;
  }
  return ParseSauce(tail, size);
}

std::string SauceAsText(const std::string& name, const SauceResult& sauce,
                        const std::string& format) {
  std::string out = ShownText(name) + ":\n";
  if (!format.empty()) out += "  format: " + format + "\n";
  if (sauce.status == SauceStatus::None) return out + "  no SAUCE record\n";
  if (sauce.status == SauceStatus::Unreadable) return out + "  " + sauce.problem + "\n";
  if (sauce.status == SauceStatus::Bad) out += "  bad SAUCE record: " + sauce.problem + "\n";
  const SauceRecord& s = sauce.record;
  const auto line = [&](const char* label, const std::string& value) {
    out += std::string("  ") + label + ": " + value + "\n";
  };
  line("title", s.title);
  line("author", s.author);
  line("group", s.group);
  line("date", s.date);
  line("data type", s.DataTypeName());
  line("width", s.Width() ? std::to_string(s.Width()) : "unknown");
  line("flags", std::to_string(s.flags) + " (" + s.FlagsInWords() + ")");
  line("font", s.fontName.empty() || PcFontNamed(s.fontName)
                   ? s.fontName
                   : s.fontName + " (not one we have: drawn with " + DrawnFontName(s.fontName) + ")");
  for (const std::string& comment : s.comments) line("comment", comment);
  return out;
}

std::string SauceAsJson(const std::string& name, const SauceResult& sauce,
                        const std::string& format) {
  std::string out = "{\"file\":";
  AppendJsonString(out, name);
  if (!format.empty()) {
    out += ",\"format\":";
    AppendJsonString(out, format);
  }
  if (sauce.status == SauceStatus::None) return out + ",\"sauce\":null}\n";
  if (sauce.status == SauceStatus::Bad || sauce.status == SauceStatus::Unreadable) {
    out += ",\"problem\":";
    AppendJsonString(out, sauce.problem);
    if (sauce.status == SauceStatus::Unreadable) return out + ",\"sauce\":null}\n";
  }
  const SauceRecord& s = sauce.record;
  const auto field = [&](const char* key, const std::string& value) {
    out += ",\"";
    out += key;
    out += "\":";
    AppendJsonString(out, value);
  };
  out += ",\"sauce\":{\"version\":\"00\"";
  field("title", s.title);
  field("author", s.author);
  field("group", s.group);
  field("date", s.date);
  field("dataType", s.DataTypeName());
  out += ",\"width\":" + std::to_string(s.Width());
  out += ",\"flags\":" + std::to_string(s.flags);
  out += std::string(",\"iceColours\":") + (s.IceColours() ? "true" : "false");
  out += std::string(",\"ninePixelCells\":") + (s.NinePixelCells() ? "true" : "false");
  out += std::string(",\"tallPixels\":") + (s.TallPixels() ? "true" : "false");
  field("font", s.fontName);
  field("fontDrawn", DrawnFontName(s.fontName));
  out += ",\"comments\":[";
  for (std::size_t i = 0; i < s.comments.size(); ++i) {
    if (i) out += ',';
    AppendJsonString(out, s.comments[i]);
  }
  return out + "]}}\n";
}

}  // namespace tools
