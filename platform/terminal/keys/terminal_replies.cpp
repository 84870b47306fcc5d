#include "platform/terminal/keys/terminal_replies.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace platform {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kStringTerminator = "\x1b\\";
// Longer than any answer we ask for. Counted from the answer's ESC, so that
// where the reads split the bytes does not matter: an APC that runs on is
// dropped up to its ST, a CSI's bytes go on as input.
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
    if (discarding_) {
      const std::size_t end = pending_.find(kStringTerminator, at);
      if (end == std::string::npos) {
        // All of it goes but an ESC at the end, which may begin the ST.
        at = pending_.back() == kEsc ? pending_.size() - 1 : pending_.size();
        break;
      }
      discarding_ = false;
      at = end + kStringTerminator.size();
      continue;
    }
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
    } else if (rest[1] == '[') {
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
  // A silence ends an overlong APC too; the ESC held there may be a key.
  discarding_ = false;
  return held;
}

bool TerminalReplies::KittyOk(std::uint32_t id) const {
  return std::find(okIds_, okIds_ + okCount_, id) != okIds_ + okCount_;
}

// APC ... ST, ours when it is a graphics reply "G keys ; message".
std::size_t TerminalReplies::TakeApc(std::string_view bytes) {
  const std::size_t end = bytes.substr(0, kLongestReply).find(kStringTerminator);
  if (end == std::string_view::npos) {
    if (bytes.size() < kLongestReply) return 0;
    discarding_ = true;
    // Its last byte may be the ESC of the ST.
    return kLongestReply - 1;
  }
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
  return end + kStringTerminator.size();
}

// CSI parameters final: the window reports and device attributes; anything
// else goes on as input, and so does a CSI broken off by a byte that is no
// final (another ESC, a control) or grown too long, up to that byte.
std::size_t TerminalReplies::TakeCsi(std::string_view bytes, std::string& kept) {
  std::size_t i = 2;
  while (i < bytes.size() && i < kLongestReply && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  const bool reply = bytes[2] == '?' || (bytes[2] >= '0' && bytes[2] <= '9');
  if (i == bytes.size() && i < kLongestReply && reply) return 0;
  if (i == bytes.size() || i == kLongestReply || bytes[i] < 0x40 || bytes[i] > 0x7E) {
    kept.append(bytes.substr(0, i));
    return i;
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
