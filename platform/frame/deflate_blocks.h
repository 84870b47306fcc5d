// Deflate blocks written bit by bit: the tokens of a block in the kind of
// block (Huffman codes of its own, the fixed codes, stored bytes) that is
// shortest for them.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/frame/deflate_codes.h"

namespace platform::deflate {

// Bits into bytes, the first bit the lowest, into a buffer sized beforehand.
class BitWriter {
 public:
  // Writes after the `at` bytes already in `out`.
  BitWriter(std::vector<std::uint8_t>& out, std::size_t at) : out_(out), at_(at) {}

  void Reserve(std::size_t bytes) {
    if (out_.size() - at_ < bytes + 16) out_.resize(std::max(out_.size() * 2, at_ + bytes + 16));
  }
  // At most 56 bits at once: a whole match, its length and distance codes
  // with their extra bits, is 48 at most. On a little-endian machine the
  // buffer's eight bytes are stored each time and the whole bytes stepped
  // over, without a branch.
  void Put(std::uint64_t bits, int count) {
    buffer_ |= bits << filled_;
    filled_ += count;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out_.data() + at_, &buffer_, 8);
      at_ += std::size_t(filled_ >> 3);
      buffer_ >>= filled_ & ~7;
      filled_ &= 7;
    } else {
      for (; filled_ >= 8; filled_ -= 8, buffer_ >>= 8) out_[at_++] = static_cast<std::uint8_t>(buffer_);
    }
  }
  void AlignToByte() {
    if (filled_ > 0) out_[at_++] = static_cast<std::uint8_t>(buffer_);
    buffer_ = 0;
    filled_ = 0;
  }
  void Bytes(const std::uint8_t* data, std::size_t length) {
    if (length) std::memcpy(out_.data() + at_, data, length);
    at_ += length;
  }
  std::size_t Finish() {
    AlignToByte();
    return at_;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t at_ = 0;
  std::uint64_t buffer_ = 0;
  int filled_ = 0;
};

// The source bytes of a block that goes out stored, by their place in the
// stream.
class StoredBytes {
 public:
  virtual ~StoredBytes() = default;
  // Bytes [from, from + count) (count at most 65535), valid until the next call.
  virtual const std::uint8_t* Bytes(std::size_t from, std::size_t count) = 0;
};

// Tokens gathered a chunk at a time; a chunk joins the block before it while
// one code for both is shorter than a code each, else that block is written.
// Places are bytes of the stream.
class BlockWriter {
 public:
  // `tokens` is the caller's, kept from one stream to the next; room for the
  // largest block is made at once (grown by doubling, the tokens of a large
  // picture were copied six times over).
  BlockWriter(BitWriter& bits, StoredBytes& stored, std::vector<Token>& tokens)
      : bits_(bits), stored_(stored), tokens_(tokens) {
    tokens_.clear();
    tokens_.reserve(kBlockTokens + kChunkTokens);
  }

  void Literal(std::uint8_t byte) {
    tokens_.push_back(byte);
    ++chunk_.literals[byte];
  }
  void Match(int length, unsigned distance) {
    tokens_.push_back(static_cast<Token>(length) | distance << 9);
    const int lengthSymbol = kLengthSymbol[std::size_t(length - kMinMatch)];
    const int distanceSymbol = DistanceSymbol(distance);
    ++chunk_.literals[std::size_t(257 + lengthSymbol)];
    ++chunk_.distances[std::size_t(distanceSymbol)];
    chunk_.extraBits +=
        kLengthExtra[std::size_t(lengthSymbol)] + kDistanceExtra[std::size_t(distanceSymbol)];
  }
  bool ChunkFull() const { return tokens_.size() - chunkStart_ >= kChunkTokens; }

  // The chunk so far ends before `end`, the source byte after its tokens.
  void EndChunk(std::size_t end);
  // The last block, ending before `end`.
  void Finish(std::size_t end);

 private:
  // Chunks of 2048 tokens: fewer bytes than 4096, less time than 1024. A
  // block stops growing at 64 K tokens, which keeps its symbol counts far
  // below what CodeLengths sorts them by (2^23).
  static constexpr std::size_t kChunkTokens = 2048, kBlockTokens = 1u << 16;

  void Write(const BlockCode& code, std::size_t from, std::size_t to, std::size_t begin,
             std::size_t end, bool last);
  void WriteHeader(const BlockCode& code);
  void Tokens(const std::uint8_t* literalLengths, const std::uint8_t* distanceLengths,
              std::size_t from, std::size_t to);
  void Stored(std::size_t from, std::size_t size, bool last);

  BitWriter& bits_;
  StoredBytes& stored_;
  std::vector<Token>& tokens_;
  std::size_t chunkStart_ = 0;
  std::size_t blockBegin_ = 0, chunkBegin_ = 0;
  Statistics block_, chunk_;
  BlockCode blockCode_;
};

}  // namespace platform::deflate
