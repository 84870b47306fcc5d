// Art packs as they are shipped (ZIP mostly; also tar, 7-Zip, RAR and LHA)
// read with libarchive: once, in order, each member's bytes handed over in
// memory as soon as they are unpacked, so a pack's first members can be at
// work while the rest is still being read and nothing of it goes to disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tools {

// Whether a name is a pack by its extension (never by guessing at content:
// an ANSI file must never be taken for an archive).
bool IsArtPack(const std::string& path);

// A member is never unpacked past this: a pack that holds more is reported,
// and what is in memory at once stays bounded.
inline constexpr std::uint64_t kLongestMember = 64ull << 20;

struct PackMember {
  std::string name;     // its path in the pack, made safe (SafeMemberPath)
  std::string bytes;    // all of it, when `problem` is empty
  std::string problem;  // why it could not be unpacked
};

// Hands every regular-file member to `take` in the pack's order; `take`
// returns false to stop the reading there (true is then returned). Members
// that can't be named or read on their own are skipped or handed over with
// their problem, and the reading goes on. False with `error` when the pack
// can't be opened or read to its end; members handed over before then stand.
bool ReadArtPack(const std::string& path, const std::function<bool(PackMember&&)>& take,
                 std::string& error);

}  // namespace tools
