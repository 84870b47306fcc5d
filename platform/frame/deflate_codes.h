// The pieces of deflate (RFC 1951) shared by the block writer and the PNG
// compressor: the length and distance codes, and Huffman codes planned
// from how often each symbol comes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::deflate {

inline constexpr std::size_t kWindow = 32768;
inline constexpr int kMinMatch = 3, kMaxMatch = 258;
// 288 literal/length codes: 286 and 287 are never sent but hold their place
// in the fixed code.
inline constexpr int kLiteralLengths = 288, kDistances = 30, kCodeLengthCodes = 19;
inline constexpr int kEndOfBlock = 256;

inline constexpr std::array<std::uint16_t, 29> kLengthBase = {
    3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr std::array<std::uint8_t, 29> kLengthExtra = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
inline constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
inline constexpr std::array<std::uint8_t, 30> kDistanceExtra = {
    0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr std::array<std::uint8_t, 256> MakeLengthSymbols() {
  std::array<std::uint8_t, 256> symbols{};
  for (int code = 0; code < 29; ++code) {
    for (int length = kLengthBase[code]; length < (code == 28 ? 259 : kLengthBase[code + 1]);
         ++length) {
      symbols[length - kMinMatch] = static_cast<std::uint8_t>(code);
    }
  }
  return symbols;
}
inline constexpr std::array<std::uint8_t, 256> kLengthSymbol = MakeLengthSymbols();

// Distances 1-256 by themselves, longer ones by (distance - 1) >> 7.
constexpr std::array<std::uint8_t, 512> MakeDistanceSymbols() {
  std::array<std::uint8_t, 512> symbols{};
  for (int code = 0; code < 30; ++code) {
    const int end = code == 29 ? 32769 : kDistanceBase[code + 1];
    for (int distance = kDistanceBase[code]; distance < end; ++distance) {
      if (distance <= 256) {
        symbols[distance - 1] = static_cast<std::uint8_t>(code);
      } else {
        symbols[256 + ((distance - 1) >> 7)] = static_cast<std::uint8_t>(code);
      }
    }
  }
  return symbols;
}
inline constexpr std::array<std::uint8_t, 512> kDistanceSymbol = MakeDistanceSymbols();

inline int DistanceSymbol(unsigned distance) {
  return distance <= 256 ? kDistanceSymbol[distance - 1]
                         : kDistanceSymbol[256 + ((distance - 1) >> 7)];
}

// A literal is its byte; a match is length | distance << 9.
using Token = std::uint32_t;

// How often each symbol of the two codes comes in some tokens.
struct Statistics {
  std::array<std::uint32_t, kLiteralLengths> literals{};
  std::array<std::uint32_t, kDistances> distances{};
  std::uint64_t extraBits = 0;

  void Add(const Statistics& other) {
    for (std::size_t i = 0; i < literals.size(); ++i) literals[i] += other.literals[i];
    for (std::size_t i = 0; i < distances.size(); ++i) distances[i] += other.distances[i];
    extraBits += other.extraBits;
  }
};

// Huffman code lengths of at most `maxBits` for `count` symbols; at least two
// symbols get a code (as zlib's deflate does: some inflaters want two).
void CodeLengths(std::uint32_t* frequency, int count, int maxBits, std::uint8_t* lengths);

// Canonical codes for the lengths, bit-reversed for a writer of the lowest bit first.
void Codes(const std::uint8_t* lengths, int count, std::uint16_t* codes);

// The fixed code's lengths.
const std::array<std::uint8_t, kLiteralLengths>& FixedLiteralLengths();
const std::array<std::uint8_t, kDistances>& FixedDistanceLengths();

// The order the code length code's lengths are sent in.
inline constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthOrder = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The codes of one block with their header, and its size in bits.
struct BlockCode {
  bool fixed = false;
  std::uint64_t bits = 0;
  std::array<std::uint8_t, kLiteralLengths> literalLengths{};
  std::array<std::uint8_t, kDistances> distanceLengths{};
  std::array<std::uint8_t, kCodeLengthCodes> codeLengthLengths{};
  struct Run {
    std::uint8_t symbol, extra;
  };
  std::vector<Run> runs;  // both codes' lengths: 16 repeats the last, 17 and 18 zeros
  int literalCount = 0, distanceCount = 0, codeLengthCount = 0;

  // Huffman codes for the statistics, or the fixed ones where they are shorter.
  void Plan(Statistics statistics);

 private:
  std::uint64_t Header();
};

}  // namespace platform::deflate
