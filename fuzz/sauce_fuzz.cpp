// libFuzzer harness of the SAUCE reader and its --info output. The input's
// first byte says how many of the next bytes are the file's name; the rest is
// the file. Whatever the bytes, the text output is UTF-8 with no control byte
// but its line ends, the JSON output is UTF-8 on one line with no control
// byte, and a bad record says what is wrong.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/pc/cp437.h"
#include "tools/sauce.h"

namespace {

bool Utf8WithoutControls(std::string_view text, bool lineEnds) {
  while (!text.empty()) {
    const auto decoded = platform::cp437::DecodeUtf8(text);
    if (!decoded) return false;
    const char32_t c = decoded->character;
    if ((c < 0x20 && !(lineEnds && c == '\n')) || (c >= 0x7F && c < 0xA0)) return false;
    text.remove_prefix(decoded->length);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t nameBytes = std::min<std::size_t>(data[0] % 64, size - 1);
  const std::string name(reinterpret_cast<const char*>(data + 1), nameBytes);
  const std::span<const std::uint8_t> file(data + 1 + nameBytes, size - 1 - nameBytes);
  for (const std::uint64_t fileBytes : {std::uint64_t{file.size()}, std::uint64_t{file.size()} + 4096}) {
    const tools::SauceResult sauce = tools::ParseSauce(file, fileBytes);
    fuzz::Check(sauce.status != tools::SauceStatus::Bad || !sauce.problem.empty(),
                "a bad record says what is wrong");
    const std::string text = tools::SauceAsText(name, sauce);
    fuzz::Check(Utf8WithoutControls(text, true), "text is UTF-8 without control bytes");
    fuzz::Check(!text.empty() && text.back() == '\n', "text ends its last line");
    const std::string json = tools::SauceAsJson(name, sauce);
    fuzz::Check(!json.empty() && json.back() == '\n', "JSON ends its line");
    fuzz::Check(Utf8WithoutControls(std::string_view(json).substr(0, json.size() - 1), false),
                "JSON is one line of UTF-8 without control bytes");
    fuzz::Check(json.front() == '{' && json[json.size() - 2] == '}', "JSON is one object");
  }
  return 0;
}
