#include "tools/member_path.h"

namespace tools {

std::string SafeMemberPath(std::string_view name) {
  std::string safe;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != "." && part != "..") {
      if (!safe.empty()) safe += '/';
      safe += part;
    }
    start = end + 1;
  }
  return safe.empty() ? "unnamed" : safe;
}

std::string PrintableName(std::string_view name) {
  std::string printable(name);
  for (char& c : printable) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '_';
  }
  return printable;
}

}  // namespace tools
