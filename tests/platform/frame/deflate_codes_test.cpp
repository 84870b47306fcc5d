// Huffman code lengths for deflate: whatever the counts, every symbol that
// comes gets a code no longer than the limit, and the code is complete (an
// inflater refuses a code with room left or too many codes), the shortest
// codes going to the commonest symbols.
#include "platform/frame/deflate_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::deflate::CodeLengths;

std::vector<std::uint32_t> Fibonacci(int count) {
  std::vector<std::uint32_t> counts;
  std::uint32_t a = 1, b = 1;
  for (int i = 0; i < count; ++i) {
    counts.push_back(a);
    const std::uint32_t next = a + b;
    a = b;
    b = next;
  }
  return counts;
}

struct Counts {
  const char* name;
  std::vector<std::uint32_t> counts;
  int maxBits;
};

TEST(DeflateCodes, LengthsFitTheLimitAndFillTheCode) {
  std::vector<std::uint32_t> literals(288, 0);
  for (int i = 0; i < 256; ++i) literals[std::size_t(i)] = std::uint32_t(1 + i % 7);
  const Counts cases[] = {
      {"one symbol (a second gets a code too)", {0, 0, 5, 0}, 15},
      {"two symbols", {3, 9}, 15},
      {"all alike", std::vector<std::uint32_t>(19, 4), 7},
      {"code lengths' code, counts growing as Fibonacci's", Fibonacci(19), 7},
      {"literals growing as Fibonacci's", Fibonacci(30), 15},
      {"a few common among many rare",
       {1, 1, 1, 1, 1, 1, 1, 1, 1000, 1, 1, 1, 1, 1, 900, 1, 1, 1, 1},
       7},
      {"a byte's worth of symbols", literals, 15},
  };
  for (const Counts& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> counts = c.counts;
    std::vector<std::uint8_t> lengths(counts.size());
    CodeLengths(counts.data(), int(counts.size()), c.maxBits, lengths.data());
    std::uint64_t kraft = 0;  // in codes of maxBits bits
    int coded = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      if (c.counts[i] > 0) {
        EXPECT_GT(lengths[i], 0) << "symbol " << i;
      }
      EXPECT_LE(lengths[i], c.maxBits) << "symbol " << i;
      if (lengths[i] == 0) continue;
      ++coded;
      kraft += std::uint64_t{1} << (c.maxBits - lengths[i]);
      for (std::size_t j = 0; j < counts.size(); ++j) {
        if (lengths[j] && c.counts[j] > c.counts[i]) {
          EXPECT_LE(lengths[j], lengths[i]) << "symbols " << i << " and " << j;
        }
      }
    }
    EXPECT_GE(coded, 2);
    EXPECT_EQ(kraft, std::uint64_t{1} << c.maxBits);
  }
}

}  // namespace
