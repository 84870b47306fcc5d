// libFuzzer harness of the names outputs are made of. The input, cut at NUL,
// is member names: each made safe is never empty, never absolute, has no
// empty, "." or ".." component and no control byte; given output names in
// turn, no two are the same and none stands where another's directory is.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tools/each_jobs.h"
#include "tools/member_path.h"

namespace {

void CheckSafe(const std::string& safe) {
  fuzz::Check(!safe.empty(), "never empty");
  fuzz::Check(safe.front() != '/', "never absolute");
  fuzz::Check(safe.find('\\') == std::string::npos, "no backslash");
  for (std::size_t start = 0; start <= safe.size();) {
    const std::size_t end = std::min(safe.find('/', start), safe.size());
    const std::string_view part = std::string_view(safe).substr(start, end - start);
    fuzz::Check(!part.empty() && part != "." && part != "..", "no empty, . or .. component");
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  tools::OutputNames names(".png");
  std::set<std::string> files, directories;
  std::size_t count = 0;
  for (std::size_t start = 0; start <= input.size() && count < 64; ++count) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    const std::string_view name = input.substr(start, end - start);
    start = end + 1;
    const std::string safe = tools::SafeMemberPath(name);
    CheckSafe(safe);
    const std::string printable = tools::PrintableName(safe);
    for (const char c : printable) {
      fuzz::Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no control byte");
    }
    const std::string output = names.Take(std::string(name));
    CheckSafe(output);
    fuzz::Check(files.insert(output).second, "no two outputs the same");
    fuzz::Check(directories.count(output) == 0, "no output where a directory is");
    for (std::size_t slash = output.find('/'); slash != std::string::npos;
         slash = output.find('/', slash + 1)) {
      const std::string directory = output.substr(0, slash);
      fuzz::Check(files.count(directory) == 0, "no directory where an output is");
      directories.insert(directory);
    }
  }
  return 0;
}
