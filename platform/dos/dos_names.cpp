#include "platform/dos/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/pc/cp437.h"

namespace platform::dos {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Upper-case partners of the cp437 letters that have both cases.
std::uint8_t FoldCase(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  switch (c) {
    case 0x81: return 0x9A;  // u with diaeresis
    case 0x82: return 0x90;  // e acute
    case 0x84: return 0x8E;  // a with diaeresis
    case 0x86: return 0x8F;  // a with ring
    case 0x87: return 0x80;  // c cedilla
    case 0x91: return 0x92;  // ae
    case 0x94: return 0x99;  // o with diaeresis
    case 0xA4: return 0xA5;  // n tilde
    default: return c;
  }
}

std::string Join(const std::string& base, const std::string& component) {
  if (base.empty()) return component;
  if (base.back() == '/') return base + component;
  return base + "/" + component;
}

bool Exists(const std::string& path, bool& isDirectory) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  isDirectory = S_ISDIR(info.st_mode);
  return true;
}

// The host name in `directory` whose DOS form is `dosComponent`, exactly or
// else ignoring case; the first by byte order when several are.
std::optional<std::string> FindInDirectory(const std::string& directory,
                                           std::string_view dosComponent) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.empty() ? "." : directory.c_str()),
                                          ::closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> exact;
  std::optional<std::string> caseless;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string host = entry->d_name;
    const std::string dos = HostToDos(host);
    if (dos == dosComponent) {
      if (!exact || host < *exact) exact = host;
    } else if (SameNameIgnoringCase(dos, dosComponent)) {
      if (!caseless || host < *caseless) caseless = host;
    }
  }
  return exact ? exact : caseless;
}

}  // namespace

std::string DosToHost(std::string_view dosName) {
  std::string host;
  host.reserve(dosName.size());
  for (char c : dosName) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '\\') {
      host.push_back('/');
    } else if (byte < 0x80) {
      host.push_back(c);
    } else {
      cp437::AppendGlyphUtf8(host, byte);
    }
  }
  return host;
}

std::string HostToDos(std::string_view hostName) {
  std::string dos;
  dos.reserve(hostName.size());
  while (!hostName.empty()) {
    const auto decoded = cp437::DecodeUtf8(hostName);
    if (decoded && decoded->length > 1) {
      if (const auto code = cp437::FromUnicode(decoded->character); code && *code != 0) {
        dos.push_back(static_cast<char>(*code));
        hostName.remove_prefix(decoded->length);
        continue;
      }
    }
    dos.push_back(hostName.front());
    hostName.remove_prefix(1);
  }
  return dos;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<std::uint8_t>(a[i])) != FoldCase(static_cast<std::uint8_t>(b[i]))) {
      return false;
    }
  }
  return true;
}

namespace {

// A component of `path` by its direct translation, else by its DOS form.
std::optional<std::string> Lookup(const std::string& path, std::string_view dosComponent,
                                  bool& isDirectory) {
  std::string candidate = Join(path, DosToHost(dosComponent));
  if (Exists(candidate, isDirectory)) return candidate;
  if (auto host = FindInDirectory(path, dosComponent)) {
    candidate = Join(path, *host);
    if (Exists(candidate, isDirectory)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

Error ResolveName(std::string_view dosName, ResolvedName& resolved) {
  // A NUL would cut the host name short and reach some other file.
  if (dosName.find('\0') != std::string_view::npos) return kFileNotFound;
  std::vector<std::string_view> components;
  for (std::size_t start = 0; start <= dosName.size();) {
    std::size_t end = start;
    while (end < dosName.size() && !IsSeparator(dosName[end])) ++end;
    if (end > start) components.push_back(dosName.substr(start, end - start));
    start = end + 1;
  }
  if (components.empty() || IsSeparator(dosName.back())) return kFileNotFound;

  std::string path = IsSeparator(dosName.front()) ? "/" : "";
  bool isDirectory = false;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    auto directory = Lookup(path, components[i], isDirectory);
    if (!directory || !isDirectory) return kPathNotFound;
    path = std::move(*directory);
  }
  const std::string_view last = components.back();
  if (auto file = Lookup(path, last, isDirectory)) {
    resolved = ResolvedName{std::move(*file), true};
  } else {
    resolved = ResolvedName{Join(path, DosToHost(last)), false};
  }
  return kNoError;
}

}  // namespace platform::dos
