// The few SAUCE fields that choose how a file is drawn, read from the
// record's 128 bytes: data and file type, width, flags, comment lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "art/art_kind.h"
#include "art/bytes.h"

namespace art {

inline constexpr std::size_t kSauceBytes = 128;

struct SauceFields {
  SauceType type;
  std::uint16_t tInfo1 = 0;
  std::uint8_t comments = 0;
  std::uint8_t flags = 0;

  bool IceColours() const { return (flags & 0x01) != 0; }
  // Character (1) and XBin (6) keep the width in TInfo1; BinaryText (5) in
  // the file type, in units of two columns.
  std::uint32_t Width() const {
    if (type.dataType == 1 || type.dataType == 6) return tInfo1;
    if (type.dataType == 5) return std::uint32_t{type.fileType} * 2;
    return 0;
  }
  // The bytes before the record that are no art: the comment block.
  std::size_t CommentBytes() const { return comments ? 5 + std::size_t{comments} * 64 : 0; }
};

// `record` is the last 128 bytes of a file; nothing unless they are a record.
inline std::optional<SauceFields> SauceFieldsOf(Bytes record) {
  if (record.size() != kSauceBytes || std::memcmp(record.data(), "SAUCE00", 7) != 0) {
    return std::nullopt;
  }
  SauceFields fields;
  fields.type = SauceType{record[94], record[95]};
  fields.tInfo1 = Word(&record[96]);
  fields.comments = record[104];
  fields.flags = record[105];
  return fields;
}

}  // namespace art
