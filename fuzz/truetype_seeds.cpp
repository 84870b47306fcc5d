// Writes the TrueType harness's seeds into the directory given: small pixel
// fonts of squares made here (tests/support/square_font.h), a few glyph shapes
// shared by all 256 codes, in each cell and table layout the reader knows.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/square_font.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  using testsupport::SquareFontShape;
  const struct {
    const char* name;
    SquareFontShape shape;
  } seeds[] = {
      {"vga_8x16", {}},
      {"nine_dot_8x14_long_offsets", testsupport::NineDotLongOffsetsShape()},
      {"cga_8x8", {.height = 8, .ascent = 7, .unit = 100, .unitsPerEm = 800, .longMetrics = 3}},
  };
  for (const auto& seed : seeds) {
    const auto font =
        testsupport::SquareFont(seed.shape, testsupport::SampleGlyphs(seed.shape.height));
    const std::string path = std::string(argv[1]) + "/" + seed.name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(font.data()),
              static_cast<std::streamsize>(font.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot write\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
