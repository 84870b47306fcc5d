// DOS 4Eh/4Fh: directory search. Entries come sorted by host name (byte
// order), so a listing is the same every time. Attributes of host entries:
// a regular file is archive (read-only too without its owner write bit), a
// directory is directory, anything else (FIFO, socket, device) is system,
// and a name starting with a dot is hidden as well. An entry is found only
// when the mask holds each of its hidden, system and directory bits. A name
// that the prompt cannot take is listed by its short alias.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <limits>
#include <memory>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_aliases.h"
#include "platform/dos/dos_names.h"

namespace platform::dos {
namespace {

constexpr std::uint8_t kSpecialBits = kAttributeHidden | kAttributeSystem | kAttributeDirectory;
// Searches kept for FindNext; a program runs one at a time, but may drop one
// half way, so the oldest is forgotten.
constexpr std::size_t kLiveSearches = 4;

struct Search {
  std::uint64_t id = 0;
  std::vector<SearchRecord> matches;
};

std::deque<Search>& LiveSearches() {
  static std::deque<Search> searches;
  return searches;
}

std::uint64_t NextSearchId() {
  static std::uint64_t id = 0;
  return ++id;
}

std::uint32_t PackedTime(std::time_t when) {
  std::tm local{};
  if (::localtime_r(&when, &local) == nullptr || local.tm_year < 80) return (1u << 5 | 1u) << 16;
  if (local.tm_year > 80 + 127) return 0xFF9FBF7Du;  // 2107-12-31 23:59:58
  const auto date = static_cast<std::uint32_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 |
                                               local.tm_mday);
  const auto time =
      static_cast<std::uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | time;
}

std::uint8_t AttributesOf(const std::string& hostName, const struct stat& info) {
  std::uint8_t attributes = 0;
  if (S_ISREG(info.st_mode)) {
    attributes = kAttributeArchive;
    if ((info.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  } else if (S_ISDIR(info.st_mode)) {
    attributes = kAttributeDirectory;
  } else {
    attributes = kAttributeSystem;
  }
  if (hostName.front() == '.') attributes |= kAttributeHidden;
  return attributes;
}

std::uint8_t Fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A')
                                : static_cast<std::uint8_t>(c);
}

// '*' any run, '?' any one character, letters without case; a final ".*"
// also matches a name without a dot, as "*.*" matches every name on DOS.
bool Matches(std::string_view mask, std::string_view name) {
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    mask.remove_suffix(2);
  }
  std::size_t m = 0, n = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == '?' || Fold(mask[m]) == Fold(name[n]))) {
      ++m, ++n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

Error Deliver(SearchRecord& record) {
  auto& searches = LiveSearches();
  auto search = std::find_if(searches.begin(), searches.end(),
                             [&](const Search& s) { return s.id == record.search; });
  if (search == searches.end()) return kNoMoreFiles;
  if (record.next >= search->matches.size()) {
    searches.erase(search);
    return kNoMoreFiles;
  }
  const std::uint64_t id = record.search;
  const std::size_t next = record.next + 1;
  record = search->matches[record.next];
  record.search = id;
  record.next = next;
  return kNoError;
}

}  // namespace

Error FindFirst(const std::string& pattern, std::uint8_t attributes, SearchRecord& record) {
  const std::size_t split = pattern.find_last_of("\\/");
  const std::string mask = split == std::string::npos ? pattern : pattern.substr(split + 1);
  std::string directory = ".";
  if (split != std::string::npos) {
    ResolvedName resolved;
    if (ResolveName(pattern.substr(0, split + 1) + ".", resolved) != kNoError || !resolved.exists) {
      return kPathNotFound;
    }
    directory = resolved.hostPath;
  }

  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return kPathNotFound;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> forms;
  for (const std::string& name : names) forms.push_back(HostToDos(name));
  const std::vector<std::string> dosNames = DosNamesOf(names, std::move(forms));

  Search search{NextSearchId(), {}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    struct stat info {};
    if (::stat((directory + "/" + name).c_str(), &info) != 0) continue;  // dangling link
    const std::uint8_t found = AttributesOf(name, info);
    if ((found & kSpecialBits & ~attributes) != 0) continue;
    SearchRecord match;
    match.name = dosNames[i];
    if (!Matches(mask, match.name)) continue;
    match.attribute = found;
    match.time = PackedTime(info.st_mtime);
    match.size = static_cast<std::int32_t>(
        std::min<off_t>(info.st_size, std::numeric_limits<std::int32_t>::max()));
    search.matches.push_back(std::move(match));
  }

  auto& searches = LiveSearches();
  if (searches.size() == kLiveSearches) searches.pop_front();
  record.search = search.id;
  record.next = 0;
  searches.push_back(std::move(search));
  return Deliver(record);
}

Error FindNext(SearchRecord& record) {
  return Deliver(record);
}

}  // namespace platform::dos
