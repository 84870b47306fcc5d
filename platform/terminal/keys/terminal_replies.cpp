#include "platform/terminal/keys/terminal_replies.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace platform {
namespace {

constexpr char kEsc = '\x1b';
// Longer than any answer we ask for; past it, what looked like one is input.
constexpr std::size_t kLongestReply = 512;

std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers;
  while (!text.empty()) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    numbers.push_back(result.ptr == text.data() ? 0 : value);
    const std::size_t used = static_cast<std::size_t>(result.ptr - text.data());
    const std::size_t separator = text.find(';', used);
    if (separator == std::string_view::npos) break;
    text.remove_prefix(separator + 1);
  }
  return numbers;
}

}  // namespace

std::string TerminalReplies::Filter(std::string_view bytes) {
  pending_.append(bytes);
  std::string kept;
  std::size_t at = 0;
  while (at < pending_.size()) {
    const std::size_t escape = pending_.find(kEsc, at);
    if (escape == std::string::npos) {
      kept.append(pending_, at);
      at = pending_.size();
      break;
    }
    kept.append(pending_, at, escape - at);
    const std::string_view rest = std::string_view(pending_).substr(escape);
    std::size_t used = 0;
    if (rest.size() == 1 || (rest.size() == 2 && rest[1] == '[')) {
      used = 0;
    } else if (rest[1] == '_') {
      used = TakeApc(rest);
    } else if (rest.size() >= 3 && rest[1] == '[') {
      used = TakeCsi(rest, kept);
    } else {
      kept += kEsc;
      used = 1;
    }
    if (used == 0) {  // unfinished: wait for the rest
      at = escape;
      break;
    }
    at = escape + used;
  }
  pending_.erase(0, at);
  return kept;
}

std::string TerminalReplies::TakeUnfinished() {
  std::string held;
  held.swap(pending_);
  return held;
}

bool TerminalReplies::KittyOk(std::uint32_t id) const {
  return std::find(okIds_, okIds_ + okCount_, id) != okIds_ + okCount_;
}

// APC ... ST, ours when it is a graphics reply "G keys ; message".
std::size_t TerminalReplies::TakeApc(std::string_view bytes) {
  const std::size_t end = bytes.find("\x1b\\");
  if (end == std::string_view::npos) return bytes.size() > kLongestReply ? bytes.size() : 0;
  const std::string_view body = bytes.substr(2, end - 2);
  if (!body.empty() && body[0] == 'G') {
    kittyAnswered_ = true;
    const std::size_t semicolon = body.find(';');
    const std::string_view keys = body.substr(
        1, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - 1);
    const std::string_view message =
        semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
    const std::size_t id = keys.find("i=");
    std::uint32_t value = 0;
    if (id != std::string_view::npos &&
        std::from_chars(keys.data() + id + 2, keys.data() + keys.size(), value).ec == std::errc() &&
        message == "OK" && okCount_ < 4) {
      okIds_[okCount_++] = value;
    }
  }
  return end + 2;
}

// CSI parameters final: the window reports and device attributes; anything
// else goes on as input.
std::size_t TerminalReplies::TakeCsi(std::string_view bytes, std::string& kept) {
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  const bool reply = bytes[2] == '?' || (bytes[2] >= '0' && bytes[2] <= '9');
  if (i == bytes.size()) {
    if (!reply || i > kLongestReply) {
      kept.append(bytes.substr(0, i));
      return i;
    }
    return 0;
  }
  const std::size_t length = i + 1;
  const std::string_view parameters = bytes.substr(2, i - 2);
  const char final = bytes[i];
  if (final == 't' && !parameters.empty() && parameters[0] != '?') {
    const std::vector<int> numbers = Numbers(parameters);
    if (numbers.size() == 3 && (numbers[0] == 4 || numbers[0] == 6)) {
      (numbers[0] == 4 ? areaHeight_ : cellHeight_) = numbers[1];
      (numbers[0] == 4 ? areaWidth_ : cellWidth_) = numbers[2];
      return length;
    }
  }
  if (final == 'S' && !parameters.empty() && parameters[0] == '?') {
    const std::vector<int> numbers = Numbers(parameters.substr(1));
    if (numbers.size() == 4 && numbers[0] == 2 && numbers[1] == 0) {
      sixelWidth_ = numbers[2];
      sixelHeight_ = numbers[3];
    }
    return length;
  }
  if (final == 'c' && !parameters.empty() && parameters[0] == '?') {
    ++deviceAttributes_;
    const std::vector<int> numbers = Numbers(parameters.substr(1));
    if (numbers.size() > 1 && std::find(numbers.begin() + 1, numbers.end(), 4) != numbers.end()) {
      sixel_ = true;
    }
  }
  kept.append(bytes.substr(0, length));
  return length;
}

}  // namespace platform
