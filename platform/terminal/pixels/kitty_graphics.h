// The kitty graphics protocol's commands (APC G ... ST): images transmitted
// through shared memory, a temporary file or the escape codes themselves,
// placements of a source rectangle, deletion. Every command but the query
// asks for no answer (q=2), so nothing comes back into the keys.
#pragma once

#include <cstdint>
#include <string>

#include "platform/frame/frame_builder.h"

namespace platform {

enum class KittyMedium { Direct, TemporaryFile, SharedMemory };

// The image ids of the start-up query: one 1 x 1 image a medium, not kept.
inline constexpr std::uint32_t kKittyQueryDirect = 31;
inline constexpr std::uint32_t kKittyQueryFile = 32;
inline constexpr std::uint32_t kKittyQueryShared = 33;

// The query of each medium. The shared memory object and the file it names
// are the terminal's to remove; `Discard` removes what it left.
class KittyQuery {
 public:
  KittyQuery();
  ~KittyQuery();
  KittyQuery(const KittyQuery&) = delete;
  KittyQuery& operator=(const KittyQuery&) = delete;

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::string sharedName_;
  std::string fileName_;
};

// Transmits `picture` as image `id`, replacing an image of that id. Local
// media take raw RGB; direct data is a PNG (a palette, deflated) in chunks.
// A local medium that fails here falls back to direct data. `localFile`: the
// file of the local medium made (a shared memory object's is under
// /dev/shm), which the terminal removes once it has read it; else empty.
std::string KittyTransmit(std::uint32_t id, const Frame& picture, KittyMedium medium,
                          std::string& localFile);

struct KittyPlacement {
  int column = 1;  // the top left cell, from 1
  int row = 1;
  int xOffset = 0;  // pixels into that cell
  int yOffset = 0;
  int sourceY = 0;  // the rectangle of the image shown, full width
  int width = 0;
  int height = 0;
  bool operator==(const KittyPlacement&) const = default;
};

// Shows the rectangle of image `id` at its cell: replaces the one placement
// of that image, so a moved rectangle shows without flicker. The cursor
// stays where the placement puts it.
std::string KittyPlace(std::uint32_t id, const KittyPlacement& placement);

// Removes image `id`, its placements and its data.
std::string KittyDelete(std::uint32_t id);
// Removes every placement on the screen, keeping the images.
std::string KittyHideAll();

// Base64 with padding, as the payloads are.
std::string Base64(std::string_view bytes);

}  // namespace platform
