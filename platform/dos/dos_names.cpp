#include "platform/dos/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dos/dos_aliases.h"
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

// A link counts as there even when it leads nowhere: it is the entry that
// creating a file of its name replaces.
bool Exists(const std::string& path, bool& isDirectory) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  isDirectory = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return true;
}

std::vector<std::string> EntriesOf(const std::string& directory) {
  std::vector<std::string> hosts;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.empty() ? "." : directory.c_str()),
                                          ::closedir);
  if (!dir) return hosts;
  while (const dirent* entry = ::readdir(dir.get())) hosts.emplace_back(entry->d_name);
  return hosts;
}

// The host name in `directory` that goes by `dosComponent` (its DOS form or
// its alias), exactly or else ignoring case; the first by byte order when
// several do.
std::optional<std::string> FindInDirectory(const std::string& directory,
                                           std::string_view dosComponent) {
  const std::vector<std::string> hosts = EntriesOf(directory);
  if (hosts.empty()) return std::nullopt;
  std::vector<std::string> forms;
  for (const std::string& host : hosts) forms.push_back(HostToDos(host));
  const std::vector<std::string> aliases = DosNamesOf(hosts, forms);
  std::optional<std::string> exact;
  std::optional<std::string> caseless;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    const std::string& host = hosts[i];
    for (const std::string& dos : {forms[i], aliases[i]}) {
      if (dos == dosComponent) {
        if (!exact || host < *exact) exact = host;
      } else if (SameNameIgnoringCase(dos, dosComponent)) {
        if (!caseless || host < *caseless) caseless = host;
      }
    }
  }
  return exact ? exact : caseless;
}

// One component as the host spells it: a '\' inside it is part of the name.
std::string ComponentToHost(std::string_view dosComponent) {
  std::string host;
  host.reserve(dosComponent.size());
  for (char c : dosComponent) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      host.push_back(c);
    } else {
      cp437::AppendGlyphUtf8(host, byte);
    }
  }
  return host;
}

}  // namespace

std::string DosToHost(std::string_view dosName) {
  std::string host = ComponentToHost(dosName);
  std::replace(host.begin(), host.end(), '\\', '/');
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

std::string ListedName(const std::string& hostName) {
  const std::vector<std::string> hosts = EntriesOf("");
  std::vector<std::string> forms;
  for (const std::string& host : hosts) forms.push_back(HostToDos(host));
  const std::vector<std::string> names = DosNamesOf(hosts, forms);
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    if (hosts[i] == hostName) return names[i];
  }
  return HostToDos(hostName);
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

// A component of `path` by its direct translation, else by its DOS name.
std::optional<std::string> Lookup(const std::string& path, std::string_view dosComponent,
                                  bool& isDirectory) {
  std::string candidate = Join(path, ComponentToHost(dosComponent));
  if (Exists(candidate, isDirectory)) return candidate;
  if (auto host = FindInDirectory(path, dosComponent)) {
    candidate = Join(path, *host);
    if (Exists(candidate, isDirectory)) return candidate;
  }
  return std::nullopt;
}

// A DOS name cut at its separators. A host name may hold a backslash, so
// components that meet only at backslashes are also tried as one name.
struct Walk {
  std::string_view name;
  std::vector<std::pair<std::size_t, std::size_t>> parts;  // begin, end in `name`
  int lookupsLeft = 256;  // a bound on the retries over many backslashes

  std::string_view Text(std::size_t first, std::size_t last) const {
    return name.substr(parts[first].first, parts[last].second - parts[first].first);
  }
  bool OnlyBackslashesBetween(std::size_t a, std::size_t b) const {
    const std::string_view between = name.substr(parts[a].second, parts[b].first - parts[a].second);
    return between.find('/') == std::string_view::npos;
  }
};

// Resolves parts[first..] below `path`: the existing file if some reading
// of the backslashes finds one, else the new file the plain reading names,
// else nothing (a directory on the way is missing).
std::optional<ResolvedName> ResolveFrom(const std::string& path, std::size_t first, Walk& walk) {
  std::optional<ResolvedName> newFile;
  for (std::size_t last = first; last < walk.parts.size(); ++last) {
    if (last > first && !walk.OnlyBackslashesBetween(last - 1, last)) break;
    if (walk.lookupsLeft-- <= 0) break;
    const std::string_view text = walk.Text(first, last);
    bool isDirectory = false;
    const auto found = Lookup(path, text, isDirectory);
    if (last + 1 == walk.parts.size()) {
      if (found) return ResolvedName{*found, true};
      if (last == first && !newFile)
        newFile = ResolvedName{Join(path, ComponentToHost(text)), false};
      break;
    }
    if (found && isDirectory) {
      auto rest = ResolveFrom(*found, last + 1, walk);
      if (rest && rest->exists) return rest;
      if (rest && !newFile) newFile = std::move(rest);
    }
  }
  return newFile;
}

}  // namespace

Error ResolveName(std::string_view dosName, ResolvedName& resolved) {
  // A NUL would cut the host name short and reach some other file.
  if (dosName.find('\0') != std::string_view::npos) return kFileNotFound;
  Walk walk{dosName, {}};
  for (std::size_t start = 0; start <= dosName.size();) {
    std::size_t end = start;
    while (end < dosName.size() && !IsSeparator(dosName[end])) ++end;
    if (end > start) walk.parts.emplace_back(start, end);
    start = end + 1;
  }
  if (walk.parts.empty() || IsSeparator(dosName.back())) return kFileNotFound;

  auto found = ResolveFrom(IsSeparator(dosName.front()) ? "/" : "", 0, walk);
  if (!found) return kPathNotFound;
  resolved = std::move(*found);
  return kNoError;
}

}  // namespace platform::dos
