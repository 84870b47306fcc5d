#include "tools/art_pack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string_view>
#include <vector>

namespace tools {

namespace {

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

bool EndsWith(std::string_view name, std::string_view end) {
  if (name.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), name.end() - static_cast<long>(end.size()),
                    [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t wrote = ::write(fd, p, size);
    if (wrote <= 0) return false;
    p += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// Copies the current member's data to `target`; an empty string or a reason.
std::string CopyMember(archive* pack, const std::string& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot write a temporary copy";
  std::string problem;
  std::uint64_t total = 0;
  std::array<char, 65536> buffer;
  for (;;) {
    const la_ssize_t got = archive_read_data(pack, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      problem = archive_error_string(pack) ? archive_error_string(pack) : "cannot unpack";
      break;
    }
    total += static_cast<std::uint64_t>(got);
    if (total > kLongestMember) {
      problem = "larger than " + std::to_string(kLongestMember >> 20) + " MiB unpacked";
      break;
    }
    if (!WriteAll(fd, buffer.data(), static_cast<std::size_t>(got))) {
      problem = "cannot write a temporary copy";
      break;
    }
  }
  if (::close(fd) != 0 && problem.empty()) problem = "cannot write a temporary copy";
  if (!problem.empty()) ::unlink(target.c_str());
  return problem;
}

}  // namespace

bool IsArtPack(const std::string& path) {
  static constexpr std::array<std::string_view, 10> kEndings = {
      ".zip", ".7z", ".rar", ".lha", ".lzh", ".tar", ".tgz", ".tar.gz", ".tar.bz2", ".tar.xz"};
  return std::any_of(kEndings.begin(), kEndings.end(),
                     [&](std::string_view end) { return EndsWith(path, end); });
}

std::string SafeMemberPath(const std::string& name) {
  std::string safe;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (!part.empty() && part != "." && part != "..") {
      if (!safe.empty()) safe += '/';
      safe += part;
    }
    start = end + 1;
  }
  return safe.empty() ? "unnamed" : safe;
}

bool ExtractArtPack(const std::string& path, const std::string& directory,
                    const std::function<void(const PackMember&)>& take, std::string& error) {
  std::unique_ptr<archive, ArchiveCloser> pack(archive_read_new());
  archive_read_support_filter_all(pack.get());
  archive_read_support_format_zip(pack.get());
  archive_read_support_format_7zip(pack.get());
  archive_read_support_format_rar(pack.get());
  archive_read_support_format_rar5(pack.get());
  archive_read_support_format_lha(pack.get());
  archive_read_support_format_tar(pack.get());
  archive_read_support_format_gnutar(pack.get());
  if (archive_read_open_filename(pack.get(), path.c_str(), 65536) != ARCHIVE_OK) {
    error = archive_error_string(pack.get()) ? archive_error_string(pack.get())
                                             : "not a pack that can be read";
    return false;
  }
  archive_entry* entry = nullptr;
  for (std::size_t index = 0;; ++index) {
    const int status = archive_read_next_header(pack.get(), &entry);
    if (status == ARCHIVE_EOF) return true;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      error = archive_error_string(pack.get()) ? archive_error_string(pack.get())
                                               : "cannot read the pack";
      return false;
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* name = archive_entry_pathname(entry);
    PackMember member;
    member.name = SafeMemberPath(name ? name : "");
    const std::string target = directory + "/m" + std::to_string(index);
    member.problem = CopyMember(pack.get(), target);
    if (member.problem.empty()) member.extracted = target;
    take(member);
  }
}

}  // namespace tools
