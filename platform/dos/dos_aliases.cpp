#include "platform/dos/dos_aliases.h"

#include <algorithm>
#include <set>

#include "platform/pc/cp437.h"

namespace platform::dos {
namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

// What the prompt takes: codes from 1Ch (the glyphs a terminal can type),
// but no wildcard, which nothing opens.
bool Typeable(unsigned char c) {
  return c >= 0x1C && c != '*' && c != '?';
}

// Backslashes that would lead elsewhere: one at either end (the root, a
// directory) or around "." or "..", which are always directories.
bool ReadsAsAPath(std::string_view dos) {
  if (dos.find('\\') == std::string_view::npos) return false;
  if (dos.front() == '\\' || dos.back() == '\\') return true;
  for (std::size_t start = 0; start <= dos.size();) {
    const std::size_t end = std::min(dos.find('\\', start), dos.size());
    const std::string_view piece = dos.substr(start, end - start);
    if (piece == "." || piece == "..") return true;
    start = end + 1;
  }
  return false;
}

// A UTF-8 character that code page 437 lacks: its bytes would show as other
// glyphs. Bytes that are not UTF-8 show as their own glyphs and are typed so.
bool HasCharacterOutsideCodePage(std::string_view host) {
  while (!host.empty()) {
    const auto decoded = cp437::DecodeUtf8(host);
    if (decoded && decoded->length > 1) {
      const auto code = cp437::FromUnicode(decoded->character);
      if (!code || *code == 0) return true;
      host.remove_prefix(decoded->length);
    } else {
      host.remove_prefix(1);
    }
  }
  return false;
}

// The characters a short name keeps: letters in capitals, digits and the
// punctuation DOS allows; every other one is dropped.
std::string ShortPart(const std::string& dos, std::size_t limit) {
  std::string part;
  for (const char c : dos) {
    if (part.size() == limit) break;
    if (c >= 'a' && c <= 'z') {
      part.push_back(static_cast<char>(c - 'a' + 'A'));
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos) {
      part.push_back(c);
    }
  }
  return part;
}

std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

// Alias number `n`: as much of the base as fits before ~n in eight.
std::string Alias(const std::string& base, const std::string& extension, unsigned n) {
  const std::string tail = "~" + std::to_string(n);
  std::string alias = base.substr(0, kBaseLength - std::min(kBaseLength, tail.size())) + tail;
  if (!extension.empty()) alias += "." + extension;
  return alias;
}

// The forms that more than one host name has. Only a name translated on
// its way (a UTF-8 character become one byte) can meet another's form.
std::set<std::string> RepeatedForms(const std::vector<std::string>& hostNames,
                                    const std::vector<std::string>& dosForms) {
  std::set<std::string> repeated;
  bool translated = false;
  for (std::size_t i = 0; i < hostNames.size() && !translated; ++i) {
    translated = dosForms[i] != hostNames[i];
  }
  if (!translated) return repeated;
  std::set<std::string> seen;
  for (const std::string& form : dosForms) {
    if (!seen.insert(form).second) repeated.insert(form);
  }
  return repeated;
}

}  // namespace

bool NeedsAlias(const std::string& hostName, const std::string& dos) {
  if (dos.size() > kLongestTypedName) return true;
  if (ReadsAsAPath(dos)) return true;
  if (!std::all_of(dos.begin(), dos.end(),
                   [](char c) { return Typeable(static_cast<unsigned char>(c)); })) {
    return true;
  }
  return HasCharacterOutsideCodePage(hostName);
}

bool FormsRepeat(const std::vector<std::string>& hostNames,
                 const std::vector<std::string>& dosForms) {
  return !RepeatedForms(hostNames, dosForms).empty();
}

std::vector<std::string> DosNamesOf(const std::vector<std::string>& hostNames,
                                    std::vector<std::string> dosForms) {
  std::vector<std::string> names(hostNames.size());
  std::vector<std::size_t> aliased;
  const std::set<std::string> repeated = RepeatedForms(hostNames, dosForms);
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (NeedsAlias(hostNames[i], dosForms[i]) || repeated.count(dosForms[i]) != 0) {
      aliased.push_back(i);
    } else {
      names[i] = std::move(dosForms[i]);
    }
  }
  if (aliased.empty()) return names;  // the usual case: no set of every name to build
  std::set<std::string> taken;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (!names[i].empty()) taken.insert(Folded(names[i]));  // the aliased have none yet
  }
  std::sort(aliased.begin(), aliased.end(),
            [&](std::size_t a, std::size_t b) { return hostNames[a] < hostNames[b]; });
  for (const std::size_t i : aliased) {
    const std::string& dos = dosForms[i];
    const std::size_t start = dos.find_first_not_of('.');
    const std::size_t dot = dos.rfind('.');
    const bool hasExtension = dot != std::string::npos && start != std::string::npos && dot > start;
    std::string base =
        ShortPart(start == std::string::npos
                      ? ""
                      : dos.substr(start, hasExtension ? dot - start : std::string::npos),
                  kBaseLength);
    if (base.empty()) base = "_";
    const std::string extension =
        hasExtension ? ShortPart(dos.substr(dot + 1), kExtensionLength) : std::string{};
    std::string alias;
    for (unsigned n = 1;; ++n) {
      alias = Alias(base, extension, n);
      if (taken.insert(Folded(alias)).second) break;
    }
    names[i] = alias;
  }
  return names;
}

}  // namespace platform::dos
