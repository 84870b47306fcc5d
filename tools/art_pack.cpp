#include "tools/art_pack.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string_view>

#include "tools/archive_library.h"
#include "tools/member_path.h"

namespace tools {

namespace {

// Only once LoadArchive has given the library (ReadArtPack sees to it).
const ArchiveLibrary& Archive() { return *LoadArchive(); }

struct ArchiveCloser {
  void operator()(archive* a) const { Archive().read_free(a); }
};

bool EndsWith(std::string_view name, std::string_view end) {
  if (name.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), name.end() - static_cast<long>(end.size()),
                    [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

std::string ErrorOf(archive* pack, const char* otherwise) {
  const char* error = Archive().error_string(pack);
  return error ? error : otherwise;
}

// The current member's data into `member.bytes`, or its problem.
void ReadMember(archive* pack, archive_entry* entry, PackMember& member) {
  if (Archive().entry_size_is_set(entry) && Archive().entry_size(entry) > 0) {
    member.bytes.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(Archive().entry_size(entry)),
                                kLongestMember)));
  }
  std::array<char, 65536> buffer;
  for (;;) {
    const la_ssize_t got = Archive().read_data(pack, buffer.data(), buffer.size());
    if (got == 0) return;
    if (got < 0) {
      member.problem = ErrorOf(pack, "cannot unpack");
      break;
    }
    if (member.bytes.size() + static_cast<std::size_t>(got) > kLongestMember) {
      member.problem = "larger than " + std::to_string(kLongestMember >> 20) + " MiB unpacked";
      break;
    }
    member.bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  member.bytes = std::string();  // gives the memory back at once
}

// A member name that names no file: "/", ".", "" and the like.
bool NamesNoFile(const char* name) {
  if (!name) return true;
  return std::string_view(name).find_first_not_of("/\\.") == std::string_view::npos;
}

}  // namespace

bool IsArtPack(const std::string& path) {
  static constexpr std::array<std::string_view, 10> kEndings = {
      ".zip", ".7z", ".rar", ".lha", ".lzh", ".tar", ".tgz", ".tar.gz", ".tar.bz2", ".tar.xz"};
  return std::any_of(kEndings.begin(), kEndings.end(),
                     [&](std::string_view end) { return EndsWith(path, end); });
}

bool ReadArtPack(const std::string& path, const std::function<bool(PackMember&&)>& take,
                 std::string& error) {
  if (LoadArchive() == nullptr) {
    error = "packs need libarchive (libarchive.so.13), which is not installed";
    return false;
  }
  std::unique_ptr<archive, ArchiveCloser> pack(Archive().read_new());
  Archive().read_support_filter_all(pack.get());
  Archive().read_support_format_zip(pack.get());
  Archive().read_support_format_7zip(pack.get());
  Archive().read_support_format_rar(pack.get());
  Archive().read_support_format_rar5(pack.get());
  Archive().read_support_format_lha(pack.get());
  Archive().read_support_format_tar(pack.get());
  Archive().read_support_format_gnutar(pack.get());
  if (Archive().read_open_filename(pack.get(), path.c_str(), 65536) != ARCHIVE_OK) {
    error = ErrorOf(pack.get(), "not a pack that can be read");
    return false;
  }
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = Archive().read_next_header(pack.get(), &entry);
    if (status == ARCHIVE_EOF) return true;
    // FAILED: this member can't be read, the pack can (a tar member named
    // "/" is one); only FATAL ends the pack.
    if (status == ARCHIVE_FAILED || status == ARCHIVE_RETRY) continue;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      error = ErrorOf(pack.get(), "cannot read the pack");
      return false;
    }
    if (Archive().entry_filetype(entry) != AE_IFREG) continue;
    const char* name = Archive().entry_pathname(entry);
    if (NamesNoFile(name)) continue;
    PackMember member;
    member.name = SafeMemberPath(name);
    ReadMember(pack.get(), entry, member);
    if (!take(std::move(member))) return true;
  }
}

}  // namespace tools
