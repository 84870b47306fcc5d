#include "platform/terminal/pixels/sixel_image.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform {
namespace {

constexpr int kBand = 6;

std::uint8_t Nearest(const std::vector<std::uint32_t>& colours, std::uint32_t pixel) {
  auto distance = [pixel](std::uint32_t colour) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = int(colour >> shift & 0xFF) - int(pixel >> shift & 0xFF);
      sum += d * d;
    }
    return sum;
  };
  std::size_t best = 0;
  for (std::size_t i = 1; i < colours.size(); ++i) {
    if (distance(colours[i]) < distance(colours[best])) best = i;
  }
  return static_cast<std::uint8_t>(best);
}

// The register of each pixel; the registers' colours in `colours`, black
// first.
std::vector<std::uint8_t> Registers(const Frame& picture, std::vector<std::uint32_t>& colours) {
  colours.assign(1, kOpaque);
  std::vector<std::uint8_t> registers(picture.pixels.size());
  std::uint32_t last = 0;
  std::uint8_t lastRegister = 0;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint32_t pixel = picture.pixels[i];
    if (i == 0 || pixel != last) {
      const auto found = std::find(colours.begin(), colours.end(), pixel);
      if (found != colours.end()) {
        lastRegister = static_cast<std::uint8_t>(found - colours.begin());
      } else if (colours.size() < std::size_t(kSixelRegisters)) {
        lastRegister = static_cast<std::uint8_t>(colours.size());
        colours.push_back(pixel);
      } else {
        lastRegister = Nearest(colours, pixel);
      }
      last = pixel;
    }
    registers[i] = lastRegister;
  }
  return registers;
}

void AppendRun(std::string& out, char sixel, int count) {
  if (count > 3) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(std::size_t(count), sixel);
  }
}

}  // namespace

std::string SixelImage(const Frame& picture, int x, int y, int width, int height) {
  std::vector<std::uint32_t> colours;
  const std::vector<std::uint8_t> registers = Registers(picture, colours);
  width = std::max(width, x + picture.width);
  height = std::max(height, y + picture.height);

  // 1:1 pixels; raster attributes give the size.
  std::string out = "\x1bP9;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::uint32_t colour = colours[i];
    out += "#" + std::to_string(i) + ";2;" + std::to_string(SixelPercent(colour >> 16 & 0xFF)) +
           ";" + std::to_string(SixelPercent(colour >> 8 & 0xFF)) + ";" +
           std::to_string(SixelPercent(colour & 0xFF));
  }

  // Each register's sixels across the band, and the last column it sets.
  const std::size_t count = colours.size();
  std::vector<std::uint8_t> bits(count * std::size_t(width));
  std::vector<int> last(count);
  for (int top = 0; top < height; top += kBand) {
    std::fill(bits.begin(), bits.end(), 0);
    std::fill(last.begin(), last.end(), -1);
    for (int row = 0; row < kBand && top + row < height; ++row) {
      const auto bit = static_cast<std::uint8_t>(1 << row);
      const int line = top + row - y;
      if (line < 0 || line >= picture.height) {
        std::for_each(bits.begin(), bits.begin() + width, [bit](std::uint8_t& b) { b |= bit; });
        last[0] = width - 1;
        continue;
      }
      for (int column = 0; column < x; ++column) bits[std::size_t(column)] |= bit;
      for (int column = x + picture.width; column < width; ++column) {
        bits[std::size_t(column)] |= bit;
      }
      if (x > 0 || x + picture.width < width) last[0] = width - 1;
      const std::uint8_t* in = registers.data() + std::size_t(line) * std::size_t(picture.width);
      for (int i = 0; i < picture.width; ++i) {
        const int column = x + i;
        bits[std::size_t(in[i]) * std::size_t(width) + std::size_t(column)] |= bit;
        last[in[i]] = std::max(last[in[i]], column);
      }
    }
    bool first = true;
    for (std::size_t colour = 0; colour < count; ++colour) {
      if (last[colour] < 0) continue;
      if (!first) out += '$';
      first = false;
      out += '#';
      out += std::to_string(colour);
      const std::uint8_t* band = bits.data() + colour * std::size_t(width);
      for (int column = 0; column <= last[colour];) {
        int end = column + 1;
        while (end <= last[colour] && band[end] == band[column]) ++end;
        AppendRun(out, static_cast<char>('?' + band[column]), end - column);
        column = end;
      }
    }
    if (top + kBand < height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace platform
