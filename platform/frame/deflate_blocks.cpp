/*
 * Decides where deflate blocks end and writes each in its shortest form. EndChunk prices the
 * newest chunk of tokens alone and together with the block gathered so far, then either merges the
 * two or writes the block and lets the chunk begin the next. The token vector holds that block at
 * its front and the chunk from chunkStart_ on; block_ and blockCode_ describe the first part,
 * chunk_ the second. Finish comes last, as it alone writes a block marked final.
 */
#include "platform/frame/deflate_blocks.h"

#include <utility>

namespace platform::deflate {

void BlockWriter::EndChunk(std::size_t end) {
  if (chunkStart_ == 0) {
    block_ = chunk_;
    blockCode_.Plan(block_);
  } else {
    BlockCode chunkCode, joined;
    chunkCode.Plan(chunk_);
    Statistics both = block_;
    both.Add(chunk_);
    joined.Plan(both);
    // A tie joins: with 9000 bits for the block and 2000 for the chunk, a joint code of 11000 bits
    // merges them and one of 11001 does not.
    if (joined.bits <= blockCode_.bits + chunkCode.bits && tokens_.size() <= kBlockTokens) {
      block_ = both;
      blockCode_ = std::move(joined);
    } else {
      Write(blockCode_, 0, chunkStart_, blockBegin_, chunkBegin_, false);
      // The chunk's tokens move to the front, since a block is always written from index 0.
      tokens_.erase(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(chunkStart_));
      blockBegin_ = chunkBegin_;
      block_ = chunk_;
      blockCode_ = std::move(chunkCode);
    }
  }
  chunkStart_ = tokens_.size();
  chunkBegin_ = end;
  chunk_ = {};
}

void BlockWriter::Finish(std::size_t end) {
  // An empty stream goes through EndChunk too, so that there is a planned block to end it with.
  if (tokens_.size() > chunkStart_ || chunkStart_ == 0) EndChunk(end);
  Write(blockCode_, 0, tokens_.size(), blockBegin_, end, true);
}

void BlockWriter::Write(const BlockCode& code, std::size_t from, std::size_t to,
                        std::size_t begin, std::size_t end, bool last) {
  const std::size_t size = end - begin;
  // An upper bound: 5 bytes a piece for its head, type bits and padding, and 8 bits more because
  // the first piece may start within a byte. 70000 bytes need 2 pieces, so 8 * 70010 + 8 = 560088
  // bits.
  const std::uint64_t storedBits = 8 * (size + 5 * (size / 65535 + 1)) + 8;
  // Put and Bytes do not check for room, so it is made here for the whole block.
  bits_.Reserve(static_cast<std::size_t>(std::min(code.bits, storedBits) / 8 + 8));
  if (storedBits < code.bits) {
    Stored(begin, size, last);
  } else if (code.fixed) {
    // The lowest bit marks the last block, the two above it give the kind: 1 for the fixed codes,
    // 2 for codes of its own.
    bits_.Put(last ? 3 : 2, 3);
    Tokens(FixedLiteralLengths().data(), FixedDistanceLengths().data(), from, to);
  } else {
    bits_.Put(last ? 5 : 4, 3);
    WriteHeader(code);
    Tokens(code.literalLengths.data(), code.distanceLengths.data(), from, to);
  }
}

void BlockWriter::WriteHeader(const BlockCode& code) {
  bits_.Put(static_cast<std::uint32_t>(code.literalCount - 257), 5);
  bits_.Put(static_cast<std::uint32_t>(code.distanceCount - 1), 5);
  bits_.Put(static_cast<std::uint32_t>(code.codeLengthCount - 4), 4);
  for (int i = 0; i < code.codeLengthCount; ++i)
    bits_.Put(code.codeLengthLengths[kCodeLengthOrder[std::size_t(i)]], 3);
  std::array<std::uint16_t, kCodeLengthCodes> codes{};
  Codes(code.codeLengthLengths.data(), kCodeLengthCodes, codes.data());
  for (const auto& [symbol, extra] : code.runs) {
    bits_.Put(codes[symbol], code.codeLengthLengths[symbol]);
    if (symbol == 16) bits_.Put(extra, 2);
    if (symbol == 17) bits_.Put(extra, 3);
    if (symbol == 18) bits_.Put(extra, 7);
  }
}

void BlockWriter::Tokens(const std::uint8_t* literalLengths, const std::uint8_t* distanceLengths,
                         std::size_t from, std::size_t to) {
  std::array<std::uint16_t, kLiteralLengths> literalCodes{};
  std::array<std::uint16_t, kDistances> distanceCodes{};
  Codes(literalLengths, kLiteralLengths, literalCodes.data());
  Codes(distanceLengths, kDistances, distanceCodes.data());
  for (std::size_t i = from; i < to; ++i) {
    const Token token = tokens_[i];
    // A match has a distance of at least 1 from bit 9 up, so its token is above 511: length 10 at
    // distance 4 is 4 << 9 | 10 = 2058.
    if (token < 256) {
      bits_.Put(literalCodes[token], literalLengths[token]);
      continue;
    }
    // The whole match in one go: 15 + 5 bits of length, 15 + 13 of distance.
    const unsigned length = token & 511, distance = token >> 9;
    const int l = kLengthSymbol[length - kMinMatch];
    const int lengthBits = literalLengths[257 + l];
    const int lengthAll = lengthBits + kLengthExtra[std::size_t(l)];
    const int d = DistanceSymbol(distance);
    const int distanceBits = distanceLengths[d];
    // Codes returns the codes already reversed, so the extra bits go straight above them, lowest
    // bit first.
    const std::uint64_t lengthCode =
        literalCodes[std::size_t(257 + l)] | (length - kLengthBase[std::size_t(l)]) << lengthBits;
    const std::uint64_t distanceCode =
        distanceCodes[std::size_t(d)] | (distance - kDistanceBase[std::size_t(d)]) << distanceBits;
    bits_.Put(lengthCode | distanceCode << lengthAll,
              lengthAll + distanceBits + kDistanceExtra[std::size_t(d)]);
  }
  bits_.Put(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
}

void BlockWriter::Stored(std::size_t from, std::size_t size, bool last) {
  // Only the piece that brings size to 0 may carry the final bit: 70000 bytes go out as 65535 and
  // then 4465.
  do {
    const std::size_t length = std::min<std::size_t>(size, 65535);
    size -= length;
    bits_.Put(last && size == 0 ? 1 : 0, 3);
    // Bytes copies to whole byte places and ignores bits still in the buffer, so these must be
    // flushed first.
    bits_.AlignToByte();
    const std::uint8_t head[4] = {
        static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
        static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)};
    bits_.Bytes(head, 4);
    bits_.Bytes(stored_.Bytes(from, length), length);
    from += length;
  } while (size > 0);
}

}  // namespace platform::deflate
