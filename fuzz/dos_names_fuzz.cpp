// libFuzzer harness of DOS names on the host. The input, cut at '/', names
// up to eight files created in an empty directory; a directory search lists
// each once, and opening the DOS name it lists reads that very file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/dos/dos.h"

namespace {

namespace fs = std::filesystem;
namespace dos = platform::dos;

constexpr std::size_t kMaxFiles = 8;
constexpr std::uint8_t kEveryKind = dos::kAttributeHidden | dos::kAttributeSystem;

// Its own directory, without changing into it: libFuzzer's paths may be
// relative. Its path is plain ASCII, so it is its own DOS name.
struct Directory {
  fs::path path;
  Directory() {
    std::string name = (fs::temp_directory_path() / "dos-names-fuzz-XXXXXX").string();
    fuzz::Check(::mkdtemp(name.data()) != nullptr, "a temporary directory");
    path = name;
  }
  ~Directory() { fs::remove_all(path); }
};

// Each created file holds its own number, so an open shows which it found.
std::map<std::string, char> CreateFiles(const fs::path& directory, std::string_view names) {
  std::map<std::string, char> created;
  while (!names.empty() && created.size() < kMaxFiles) {
    const std::size_t cut = names.find('/');
    std::string name(names.substr(0, cut));
    names.remove_prefix(cut == std::string_view::npos ? names.size() : cut + 1);
    if (name.empty() || name == "." || name == ".." || name.size() > 255 ||
        name.find('\0') != std::string::npos || created.count(name) != 0) {
      continue;
    }
    const int fd = ::open((directory / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) continue;
    const char tag = static_cast<char>('A' + created.size());
    fuzz::Check(::write(fd, &tag, 1) == 1, "the tag written");
    ::close(fd);
    created.emplace(name, tag);
  }
  return created;
}

char ReadTag(const std::string& dosName) {
  dos::Handle handle = 0;
  if (dos::OpenForReading(dosName, handle) != dos::kNoError) return 0;
  char tag = 0;
  std::uint16_t done = 0;
  dos::ReadFile(handle, &tag, 1, done);
  dos::CloseFile(handle);
  return done == 1 ? tag : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Directory directory;
  const auto created =
      CreateFiles(directory.path, std::string_view(reinterpret_cast<const char*>(data), size));

  const std::string prefix = directory.path.string() + "/";
  std::set<char> found;
  dos::SearchRecord record;
  for (auto error = dos::FindFirst(prefix + "*.*", kEveryKind, record); error == dos::kNoError;
       error = dos::FindNext(record)) {
    const char tag = ReadTag(prefix + record.name);
    fuzz::Check(tag != 0, "a listed name opens");
    fuzz::Check(found.insert(tag).second, "each file listed once");
  }
  fuzz::Check(found.size() == created.size(), "every created file listed");

  for (const auto& entry : created) fs::remove(directory.path / entry.first);
  return 0;
}
