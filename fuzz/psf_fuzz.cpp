// libFuzzer harness of the PSF font loader, plain and gzipped. Every glyph
// of a loaded font is `height` bytes of the file's own (or blank for 00h), and the
// bytes parsed in memory, read from a file and read from a gzipped file give
// the same font or the same refusal.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/frame/font_psf.h"

namespace {

struct Files {
  std::filesystem::path directory;
  std::string plain;
  std::string gzipped;
  Files() {
    std::string name = (std::filesystem::temp_directory_path() / "psf-fuzz-XXXXXX").string();
    fuzz::Check(::mkdtemp(name.data()) != nullptr, "a temporary directory");
    directory = name;
    plain = name + "/font.psf";
    gzipped = name + "/font.psf.gz";
  }
  ~Files() { std::filesystem::remove_all(directory); }
};

bool FromTheFile(std::span<const std::uint8_t> glyph, std::span<const std::uint8_t> bytes) {
  if (std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; })) {
    return true;
  }
  for (std::size_t at = 4; at + glyph.size() <= bytes.size(); ++at) {
    if (std::memcmp(bytes.data() + at, glyph.data(), glyph.size()) == 0) return true;
  }
  return false;
}

bool SameFont(const std::optional<platform::Font>& a, const std::optional<platform::Font>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || *a == *b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Files files;
  const std::span<const std::uint8_t> bytes(data, size);
  std::string error;
  const auto parsed = platform::ParsePsf(bytes, error);
  fuzz::Check(parsed.has_value() || !error.empty(), "a refusal says why");
  if (parsed) {
    fuzz::Check(parsed->bits.size() == std::size_t(parsed->count) * std::size_t(parsed->height),
                "as many lines as glyphs and height say");
    for (int glyph = 0; glyph < parsed->count; ++glyph) {
      fuzz::Check(FromTheFile(parsed->Glyph(glyph), bytes), "glyphs come from within the file");
    }
  }

  if (FILE* file = std::fopen(files.plain.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  if (gzFile file = gzopen(files.gzipped.c_str(), "wb")) {
    if (size > 0) gzwrite(file, data, static_cast<unsigned>(size));
    gzclose(file);
  }
  fuzz::Check(SameFont(parsed, platform::LoadPsfFile(files.plain, error)),
              "a plain file loads alike");
  fuzz::Check(SameFont(parsed, platform::LoadPsfFile(files.gzipped, error)),
              "a gzipped file loads alike");
  return 0;
}
