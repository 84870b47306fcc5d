// Art packs as they are shipped (ZIP mostly; also tar, 7-Zip, RAR and LHA)
// read with libarchive. Members are copied out one by one to plain files, so
// that the viewer's loader reads them as it reads any file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tools {

// Whether a name is a pack by its extension (never by guessing at content:
// an ANSI file must never be taken for an archive).
bool IsArtPack(const std::string& path);

// A member is never written past this: a pack that claims more is reported.
inline constexpr std::uint64_t kLongestMember = 64ull << 20;

struct PackMember {
  std::string name;       // its path in the pack, made safe: no "..", no leading "/"
  std::string extracted;  // the plain file it was copied to, or empty
  std::string problem;    // why it could not be copied
};

// Copies every regular-file member into `directory` (as m0, m1, ...) and
// tells `take` of each. False with `error` when the pack can't be opened or
// read to its end; members told of before then stay valid.
bool ExtractArtPack(const std::string& path, const std::string& directory,
                    const std::function<void(const PackMember&)>& take, std::string& error);

// A member's path made safe to use under an output directory.
std::string SafeMemberPath(const std::string& name);

}  // namespace tools
