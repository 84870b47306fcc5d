#include "tools/render_info.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "art/art_kind.h"
#include "tools/art_pack.h"
#include "tools/sauce.h"
#include "tools/shown_text.h"

namespace tools {

namespace {

std::string FormatOf(const std::string& name, art::Bytes first, const SauceResult& sauce) {
  std::optional<art::SauceType> type;
  if (sauce.status == SauceStatus::Found || sauce.status == SauceStatus::Bad) {
    type = art::SauceType{sauce.record.dataType, sauce.record.fileType};
  }
  const art::Recognition recognition = art::Recognise(name, first, type);
  if (recognition.kind == art::ArtKind::NotArt) return "not art (" + recognition.notArt + ")";
  return std::string(art::KindName(recognition.kind));
}

// One file's block; false when it could not be read or its record is bad.
bool PrintOne(const std::string& name, const SauceResult& sauce, const std::string& format,
              bool json) {
  const std::string out =
      json ? SauceAsJson(name, sauce, format) : SauceAsText(name, sauce, format);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return sauce.status != SauceStatus::Bad && sauce.status != SauceStatus::Unreadable;
}

}  // namespace

std::string FormatInWords(const std::string& path, const std::string& name) {
  std::array<std::uint8_t, 16> first{};
  std::size_t got = 0;
  if (const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
    const ssize_t n = ::read(fd, first.data(), first.size());
    got = n > 0 ? static_cast<std::size_t>(n) : 0;
    ::close(fd);
  }
  return FormatOf(name, art::Bytes(first.data(), got), ReadSauce(path));
}

int PrintInfo(const std::vector<std::string>& files, bool json) {
  namespace fs = std::filesystem;
  int status = 0;
  for (const std::string& file : files) {
    std::error_code ignored;
    if (!IsArtPack(file) || !fs::is_regular_file(file, ignored)) {
      const SauceResult sauce = ReadSauce(file);
      const std::string format =
          sauce.status == SauceStatus::Unreadable ? "" : FormatInWords(file, file);
      if (!PrintOne(file, sauce, format, json)) status = 1;
      continue;
    }
    std::string error;
    const bool whole = ReadArtPack(
        file,
        [&](PackMember&& member) {
          const std::string label = file + ":" + member.name;
          if (!member.problem.empty()) {
            std::fprintf(stderr, "dadodezi-render: %s: %s\n", ShownText(label).c_str(),
                         ShownText(member.problem).c_str());
            status = 1;
            return true;
          }
          const auto* bytes = reinterpret_cast<const std::uint8_t*>(member.bytes.data());
          const SauceResult sauce = ParseSauce({bytes, member.bytes.size()}, member.bytes.size());
          const std::string format =
              FormatOf(member.name, art::Bytes(bytes, std::min<std::size_t>(member.bytes.size(), 16)), sauce);
          if (!PrintOne(label, sauce, format, json)) status = 1;
          return true;
        },
        error);
    if (!whole) {
      std::fprintf(stderr, "dadodezi-render: %s: cannot read the pack: %s\n",
                   ShownText(file).c_str(), ShownText(error).c_str());
      status = 1;
    }
  }
  return std::fflush(stdout) == 0 ? status : 2;
}

}  // namespace tools
