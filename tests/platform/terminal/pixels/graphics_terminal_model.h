// What a pixel terminal makes of the presenter's output, for the tests: a
// kitty image store with its placements (direct, file and shared-memory
// transfers; RGB and PNG), and sixel images decoded to pixels.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame/frame_builder.h"
#include "platform/terminal/pixels/sixel_image.h"

namespace platform::testing {

inline std::string DecodeBase64(std::string_view text) {
  std::string out;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    int value;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+')
      value = 62;
    else if (c == '/')
      value = 63;
    else
      continue;
    group = group << 6 | std::uint32_t(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(group >> bits & 0xFF);
    }
  }
  return out;
}

inline std::optional<Frame> DecodePng(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
  Frame frame;
  frame.width = int(image.width);
  frame.height = int(image.height);
  frame.pixels.resize(rgb.size() / 3);
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    frame.pixels[i] = kOpaque | std::uint32_t{rgb[3 * i]} << 16 |
                      std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return frame;
}

inline Frame FromRgb(const std::string& rgb, int width, int height) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.resize(std::size_t(width) * std::size_t(height));
  for (std::size_t i = 0; i < frame.pixels.size() && 3 * i + 2 < rgb.size(); ++i) {
    frame.pixels[i] = kOpaque | std::uint32_t{std::uint8_t(rgb[3 * i])} << 16 |
                      std::uint32_t{std::uint8_t(rgb[3 * i + 1])} << 8 |
                      std::uint8_t(rgb[3 * i + 2]);
  }
  return frame;
}

// A terminal's reading of a local transfer: the data, then the object gone.
inline std::string TakeShared(const std::string& name) {
  const int fd = shm_open(name.c_str(), O_RDONLY, 0);
  if (fd < 0) return {};
  struct stat info {};
  fstat(fd, &info);
  std::string bytes(std::size_t(info.st_size), '\0');
  if (!bytes.empty()) {
    void* memory = mmap(nullptr, bytes.size(), PROT_READ, MAP_SHARED, fd, 0);
    std::memcpy(bytes.data(), memory, bytes.size());
    munmap(memory, bytes.size());
  }
  close(fd);
  shm_unlink(name.c_str());
  return bytes;
}

inline std::string TakeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unlink(path.c_str());
  return bytes;
}

struct KittyCommand {
  std::map<std::string, std::string> keys;
  std::string payload;
  std::string Key(const std::string& key) const {
    const auto found = keys.find(key);
    return found == keys.end() ? std::string() : found->second;
  }
  int Number(const std::string& key) const {
    const std::string value = Key(key);
    return value.empty() ? 0 : std::stoi(value);
  }
};

class KittyTerminalModel {
 public:
  struct Placement {
    int row = 1, column = 1;
    KittyCommand command;
  };

  // Feeds output; returns how many graphics commands it held.
  int Feed(std::string_view bytes) {
    int commands = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
      if (bytes.substr(at, 3) == "\x1b_G") {
        const std::size_t end = bytes.find("\x1b\\", at);
        Command(Parse(bytes.substr(at + 3, end - at - 3)));
        ++commands;
        at = end + 2;
      } else if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
        std::size_t i = at + 2;
        while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
        const std::string_view parameters = bytes.substr(at + 2, i - at - 2);
        if (bytes[i] == 'H') {
          const std::size_t semicolon = parameters.find(';');
          row_ = parameters.empty() ? 1 : std::stoi(std::string(parameters.substr(0, semicolon)));
          column_ = semicolon == std::string_view::npos
                        ? 1
                        : std::stoi(std::string(parameters.substr(semicolon + 1)));
        }
        if (bytes[i] == 'J') ++clears;
        at = i + 1;
      } else {
        ++at;
      }
    }
    return commands;
  }

  // The placed rectangles shown, by image id.
  std::map<std::uint32_t, Placement> placements;
  std::map<std::uint32_t, Frame> images;
  int transmissions = 0;
  int clears = 0;
  std::vector<std::string> media;

  // The pixels shown by image `id`'s placement.
  std::optional<Frame> Shown(std::uint32_t id) const {
    const auto placed = placements.find(id);
    const auto image = images.find(id);
    if (placed == placements.end() || image == images.end()) return std::nullopt;
    const KittyCommand& p = placed->second.command;
    Frame shown;
    shown.width = p.Number("w");
    shown.height = p.Number("h");
    const int x = p.Number("x"), y = p.Number("y");
    if (x + shown.width > image->second.width || y + shown.height > image->second.height) {
      return std::nullopt;
    }
    for (int row = 0; row < shown.height; ++row) {
      for (int column = 0; column < shown.width; ++column) {
        shown.pixels.push_back(image->second.At(x + column, y + row));
      }
    }
    return shown;
  }

 private:
  static KittyCommand Parse(std::string_view body) {
    KittyCommand command;
    const std::size_t semicolon = body.find(';');
    std::string keys(body.substr(0, semicolon));
    if (semicolon != std::string_view::npos) command.payload = body.substr(semicolon + 1);
    std::stringstream stream(keys);
    std::string pair;
    while (std::getline(stream, pair, ',')) {
      const std::size_t equals = pair.find('=');
      command.keys[pair.substr(0, equals)] = pair.substr(equals + 1);
    }
    return command;
  }

  void Command(const KittyCommand& command) {
    if (chunks_) {
      chunks_->payload += command.payload;
      if (command.Key("m") == "1") return;
      KittyCommand whole = *chunks_;
      chunks_.reset();
      Transmit(whole);
      return;
    }
    const std::string action = command.Key("a");
    if (action == "t") {
      if (command.Key("m") == "1") {
        chunks_ = command;
        return;
      }
      Transmit(command);
    } else if (action == "p") {
      placements[std::uint32_t(std::stoul(command.Key("i")))] = {row_, column_, command};
    } else if (action == "d") {
      const auto id = std::uint32_t(std::stoul(command.Key("i")));
      placements.erase(id);
      images.erase(id);
    }
  }

  void Transmit(const KittyCommand& command) {
    ++transmissions;
    const std::string medium = command.Key("t").empty() ? "d" : command.Key("t");
    media.push_back(medium);
    std::string data = DecodeBase64(command.payload);
    if (medium == "s") data = TakeShared(data);
    if (medium == "t") data = TakeFile(data);
    std::optional<Frame> frame;
    if (command.Key("f") == "100") {
      frame = DecodePng(data);
    } else if (command.Key("f") == "24") {
      frame = FromRgb(data, command.Number("s"), command.Number("v"));
    }
    const auto id = std::uint32_t(std::stoul(command.Key("i")));
    placements.erase(id);
    if (frame) images[id] = *frame;
  }

  int row_ = 1, column_ = 1;
  std::optional<KittyCommand> chunks_;
};

// A sixel image (DCS ... q ... ST) as pixels: registers defined in RGB
// percentages, read back as a terminal does; pixels never drawn are 0.
inline Frame DecodeSixel(std::string_view image) {
  Frame frame;
  const std::size_t q = image.find('q');
  std::size_t at = q + 1;
  std::map<int, std::uint32_t> registers;
  int colour = 0, x = 0, band = 0;
  auto number = [&]() {
    int value = 0;
    while (at < image.size() && image[at] >= '0' && image[at] <= '9')
      value = value * 10 + (image[at++] - '0');
    return value;
  };
  auto put = [&](int column, int bits) {
    for (int row = 0; row < 6; ++row) {
      if (!(bits & (1 << row))) continue;
      const int y = band * 6 + row;
      if (column < frame.width && y < frame.height) {
        frame.pixels[std::size_t(y) * frame.width + column] = registers[colour];
      }
    }
  };
  while (at < image.size() && image[at] != '\x1b') {
    const char c = image[at];
    if (c == '"') {
      ++at;
      number(), ++at, number(), ++at;
      frame.width = number();
      ++at;
      frame.height = number();
      frame.pixels.assign(std::size_t(frame.width) * std::size_t(frame.height), 0);
    } else if (c == '#') {
      ++at;
      colour = number();
      if (at < image.size() && image[at] == ';') {
        ++at;
        number(), ++at;
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
          rgb[i] = (number() * 255 + 50) / 100;
          if (i < 2) ++at;
        }
        registers[colour] = kOpaque | std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 |
                            std::uint32_t(rgb[2]);
      }
    } else if (c == '!') {
      ++at;
      const int count = number();
      const int bits = image[at++] - '?';
      for (int i = 0; i < count; ++i) put(x++, bits);
    } else if (c == '$') {
      x = 0, ++at;
    } else if (c == '-') {
      x = 0, ++band, ++at;
    } else if (c >= '?' && c <= '~') {
      put(x++, c - '?');
      ++at;
    } else {
      ++at;
    }
  }
  return frame;
}

// A colour as it comes back through a register's percentages.
inline std::uint32_t ThroughPercent(std::uint32_t colour) {
  auto back = [](std::uint32_t component) {
    return std::uint32_t((SixelPercent(int(component)) * 255 + 50) / 100);
  };
  return kOpaque | back(colour >> 16 & 0xFF) << 16 | back(colour >> 8 & 0xFF) << 8 |
         back(colour & 0xFF);
}

// The sixel image in `bytes`, from its DCS on.
inline std::string SixelImageOf(const std::string& bytes) {
  const std::size_t start = bytes.find("\x1bP");
  return start == std::string::npos ? std::string() : bytes.substr(start);
}

// The cell (from 1) at which the image in `bytes` starts: the last cursor
// move before it.
inline std::pair<int, int> SixelCellOf(const std::string& bytes) {
  const std::size_t image = bytes.find("\x1bP");
  const std::size_t move = bytes.rfind("\x1b[", image);
  int row = 0, column = 0;
  if (move == std::string::npos ||
      std::sscanf(bytes.c_str() + move, "\x1b[%d;%dH", &row, &column) != 2) {
    return {0, 0};
  }
  return {column, row};
}

// Checks a decoded image of `width` x `height`: the picture at (x, y), every
// pixel around it black.
inline void ExpectPicture(const Frame& decoded, const Frame& picture, int x, int y, int width,
                          int height) {
  ASSERT_EQ(decoded.width, width);
  ASSERT_EQ(decoded.height, height);
  int wrong = 0;
  for (int row = 0; row < decoded.height; ++row) {
    for (int column = 0; column < decoded.width; ++column) {
      const bool inside =
          row >= y && column >= x && row < y + picture.height && column < x + picture.width;
      const std::uint32_t expected =
          inside ? ThroughPercent(picture.At(column - x, row - y)) : kOpaque;
      if (decoded.At(column, row) != expected && wrong++ < 5) {
        ADD_FAILURE() << "pixel " << column << ", " << row;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace platform::testing
