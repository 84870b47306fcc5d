// One input as a picture to write out, whatever its format: ANSI through the
// viewer's own loader into the canvas (colours carrying over from the file
// before), the other formats through their loaders; what is no art is
// skipped with its reason, a broken file failed with its reason. SAUCE is
// obeyed unless told not to: width, iCE colours, letter spacing, aspect ratio.
#pragma once

#include <cstdint>
#include <string>

#include "art/art_kind.h"
#include "art/picture.h"

namespace tools {

enum class IceMode { Off, On, Auto };  // Auto: as each file's SAUCE says

struct ArtSettings {
  bool sauce = true;          // false: --no-sauce
  IceMode ice = IceMode::Auto;  // Auto: as SAUCE or the format says
  bool nineDot = false;       // --nine-dot: 9-pixel cells whatever SAUCE says
  bool aspect = false;        // --aspect: 4:3 whatever SAUCE says
  std::uint32_t columns = 0;  // --columns: the width for ANSI and BIN (0: SAUCE's or the default)
};

// The viewer's cursor column is a byte: ANSI is drawn at most this wide.
inline constexpr std::uint32_t kWidestAnsi = 255;

enum class ArtOutcome { Rendered, Skipped, Failed };

struct LoadedArt {
  ArtOutcome outcome = ArtOutcome::Rendered;
  std::string reason;  // why it was skipped or failed
  art::ArtKind kind = art::ArtKind::Ansi;
  art::Picture picture;
  // The rows a picture shows; the .BIN image may hold more (an ANSI file's
  // whole page, at least 200 rows).
  std::uint32_t shownRows = 0;
  bool nineDot = false;
  bool aspect = false;
};

// `name` is what the user knows the file by (a pack member's own name), for
// its extension; `path` where it is read.
LoadedArt LoadArt(const std::string& path, const std::string& name, const ArtSettings& settings);

}  // namespace tools
