#include "platform/terminal/cells/terminal_colour.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/pc/display.h"

namespace platform {
namespace {

// The VGA's 16 text colours in ANSI order: 3 is the PC's brown, not olive.
constexpr std::array<Rgb, 16> kAnsi = {{
    {0x00, 0x00, 0x00},
    {0xAA, 0x00, 0x00},
    {0x00, 0xAA, 0x00},
    {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA},
    {0xAA, 0x00, 0xAA},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0xFF, 0x55, 0x55},
    {0x55, 0xFF, 0x55},
    {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF},
    {0xFF, 0x55, 0xFF},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};
constexpr std::array<std::uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr std::array<std::uint8_t, 16> kPcOfAnsi = {0, 4,  2,  6,  1, 5,  3,  7,
                                                    8, 12, 10, 14, 9, 13, 11, 15};

int Distance(Rgb a, Rgb b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

std::uint8_t NearestCubeLevel(std::uint8_t component) {
  std::uint8_t best = 0;
  for (std::uint8_t i = 1; i < kCubeLevels.size(); ++i) {
    if (std::abs(kCubeLevels[i] - component) < std::abs(kCubeLevels[best] - component)) best = i;
  }
  return best;
}

void AppendNumber(std::string& out, unsigned value) {
  out += std::to_string(value);
}

}  // namespace

ColourDepth DetectColourDepth(const char* term, const char* colorterm, int terminfoColours,
                              bool terminfoDirect) {
  const std::string_view name = term ? term : "";
  if (name == "linux" || name.starts_with("linux-")) return ColourDepth::ConsolePalette;
  const std::string_view colour = colorterm ? colorterm : "";
  if (colour == "truecolor" || colour == "24bit" || terminfoDirect) {
    return ColourDepth::TrueColour;
  }
  if (terminfoColours >= 256 || name.find("256color") != std::string_view::npos) {
    return ColourDepth::Palette256;
  }
  return ColourDepth::Sixteen;
}

bool HasColour(const char* term, const char* colorterm, int terminfoColours) {
  if (colorterm && *colorterm) return true;
  const std::string_view name = term ? term : "";
  if (name.empty()) return false;
  if (name == "linux" || name.starts_with("linux-")) return true;
  if (terminfoColours < 0) return name != "dumb";
  return terminfoColours >= 8;
}

Rgb DacRgb(const std::uint8_t* dac, std::uint8_t index) {
  const std::uint8_t* entry = dac + 3 * index;
  return {DacTo8Bit(entry[0]), DacTo8Bit(entry[1]), DacTo8Bit(entry[2])};
}

Rgb Xterm256Rgb(std::uint8_t index) {
  if (index < 16) return kAnsi[index];
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  return {kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
}

Rgb AnsiRgb(std::uint8_t index) {
  return kAnsi[index & 0x0F];
}

std::uint8_t NearestAnsi(Rgb colour) {
  std::uint8_t best = 0;
  for (std::uint8_t i = 1; i < kAnsi.size(); ++i) {
    if (Distance(kAnsi[i], colour) < Distance(kAnsi[best], colour)) best = i;
  }
  return best;
}

std::uint8_t Nearest256(Rgb colour) {
  const auto cube =
      static_cast<std::uint8_t>(16 + 36 * NearestCubeLevel(colour.red) +
                                6 * NearestCubeLevel(colour.green) + NearestCubeLevel(colour.blue));
  const int level = (colour.red + colour.green + colour.blue) / 3;
  const int step = level < 8 ? 0 : (level - 8 + 5) / 10;
  const auto grey = static_cast<std::uint8_t>(232 + (step > 23 ? 23 : step));
  return Distance(Xterm256Rgb(grey), colour) < Distance(Xterm256Rgb(cube), colour) ? grey : cube;
}

std::uint8_t PcColourOfAnsi(std::uint8_t ansi) {
  return kPcOfAnsi[ansi & 0x0F];
}

std::uint8_t AnsiOfPcColour(std::uint8_t pc) {
  return kPcOfAnsi[pc & 0x0F];  // the swaps of blue and red, cyan and brown undo themselves
}

std::string ConsolePaletteEntry(std::uint8_t ansi, Rgb colour) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\x1b]P";
  out += kHex[ansi & 0x0F];
  for (std::uint8_t component : {colour.red, colour.green, colour.blue}) {
    out += kHex[component >> 4];
    out += kHex[component & 0x0F];
  }
  return out;
}

TerminalColour ToTerminalColour(Rgb colour, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::TrueColour:
      return static_cast<TerminalColour>(colour.red << 16 | colour.green << 8 | colour.blue);
    case ColourDepth::Palette256: return Nearest256(colour);
    case ColourDepth::Sixteen:
    case ColourDepth::ConsolePalette: return NearestAnsi(colour);
  }
  return 0;
}

void AppendColourParameters(std::string& out, TerminalColour colour, ColourDepth depth,
                            bool background) {
  switch (depth) {
    case ColourDepth::TrueColour:
      out += background ? "48;2;" : "38;2;";
      AppendNumber(out, colour >> 16 & 0xFF);
      out += ';';
      AppendNumber(out, colour >> 8 & 0xFF);
      out += ';';
      AppendNumber(out, colour & 0xFF);
      return;
    case ColourDepth::Palette256:
      out += background ? "48;5;" : "38;5;";
      AppendNumber(out, colour);
      return;
    case ColourDepth::Sixteen:
    case ColourDepth::ConsolePalette:
      // 30-37 and 40-47, the bright half as 90-97 and 100-107.
      AppendNumber(out, (colour < 8 ? 30 : 82) + (background ? 10 : 0) + colour);
      return;
  }
}

}  // namespace platform
