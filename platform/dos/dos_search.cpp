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

// The directory stays open and its entries are looked at (fstatat) only as
// the search delivers them: a program that reads the first 800 of 100,000
// files pays for 800.
struct Search {
  std::uint64_t id = 0;
  std::uint8_t attributes = 0;
  std::unique_ptr<DIR, int (*)(DIR*)> directory{nullptr, ::closedir};
  // The entries that match the pattern, by host name, and their DOS names
  // where the directory has aliases (else each is its host name's form).
  // A deque: a directory's worth of names grows without copies.
  std::deque<std::pair<std::string, unsigned char>> entries;  // host name, type
  std::vector<std::string> dosNames;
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

// Whether an entry can be found with the mask before it is looked at: its
// name tells hidden, and the directory entry's type mostly tells the rest
// (a link or an unknown type needs a look).
bool MayBeFound(const std::string& hostName, unsigned char type, std::uint8_t attributes) {
  if (hostName.front() == '.' && (attributes & kAttributeHidden) == 0) return false;
  switch (type) {
    case DT_REG:
    case DT_LNK:
    case DT_UNKNOWN: return true;
    case DT_DIR: return (attributes & kAttributeDirectory) != 0;
    default: return (attributes & kAttributeSystem) != 0;
  }
}

Error Deliver(SearchRecord& record) {
  auto& searches = LiveSearches();
  auto search = std::find_if(searches.begin(), searches.end(),
                             [&](const Search& s) { return s.id == record.search; });
  if (search == searches.end()) return kNoMoreFiles;
  const int directory = ::dirfd(search->directory.get());
  for (std::size_t i = record.next; i < search->entries.size(); ++i) {
    const std::string& name = search->entries[i].first;
    struct stat info {};
    if (::fstatat(directory, name.c_str(), &info, 0) != 0) continue;  // gone, or a dangling link
    const std::uint8_t found = AttributesOf(name, info);
    if ((found & kSpecialBits & ~search->attributes) != 0) continue;
    const std::uint64_t id = record.search;
    record = SearchRecord{};
    record.name = search->dosNames.empty() ? HostToDos(name) : search->dosNames[i];
    record.attribute = found;
    record.time = PackedTime(info.st_mtime);
    record.size = static_cast<std::int32_t>(
        std::min<off_t>(info.st_size, std::numeric_limits<std::int32_t>::max()));
    record.search = id;
    record.next = i + 1;
    return kNoError;
  }
  searches.erase(search);
  return kNoMoreFiles;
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

  Search search{NextSearchId(), attributes, {::opendir(directory.c_str()), ::closedir}, {}, {}};
  if (!search.directory) return kPathNotFound;
  // Every entry, for the aliases are numbered over the whole directory.
  auto& entries = search.entries;
  while (const dirent* entry = ::readdir(search.directory.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries.emplace_back(name, entry->d_type);
  }
  std::sort(entries.begin(), entries.end());

  std::vector<bool> found(entries.size());
  std::vector<std::string> names, forms;
  bool aliases = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    names.push_back(entries[i].first);
    forms.push_back(HostToDos(entries[i].first));
    aliases = aliases || NeedsAlias(names[i], forms[i]);
    found[i] = MayBeFound(entries[i].first, entries[i].second, attributes) && Matches(mask, forms[i]);
  }
  aliases = aliases || FormsRepeat(names, forms);
  if (aliases) {  // the DOS names of all entries, then whether each is found
    search.dosNames = DosNamesOf(names, std::move(forms));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      found[i] = MayBeFound(entries[i].first, entries[i].second, attributes) &&
                 Matches(mask, search.dosNames[i]);
    }
  }
  // Only what matches the pattern and may match the mask stays.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!found[i]) continue;
    if (kept != i) {
      entries[kept] = std::move(entries[i]);
      if (aliases) search.dosNames[kept] = std::move(search.dosNames[i]);
    }
    ++kept;
  }
  entries.resize(kept);
  if (aliases) search.dosNames.resize(kept);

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
