/*
 * Builds the Huffman codes of a deflate block and works out how many bits the block takes with
 * them. Plan turns symbol counts into code lengths with CodeLengths, has Header run-length code
 * those lengths and price them, and compares the result with the fixed codes. The lengths, runs
 * and counts it leaves in the BlockCode are what the block's header is later written from. Codes
 * turns lengths into the actual bit patterns, which pricing does not need.
 */
#include "platform/frame/deflate_codes.h"

#include <algorithm>
#include <utility>

namespace platform::deflate {
namespace {

// Each symbol's count times its code length, plus the extra bits of the matches, which are the
// same whichever code is used.
std::uint64_t DataBits(const Statistics& statistics, const std::uint8_t* literal,
                       const std::uint8_t* distance) {
  std::uint64_t total = statistics.extraBits;
  for (int i = 0; i < kLiteralLengths; ++i)
    total += std::uint64_t{statistics.literals[std::size_t(i)]} * literal[i];
  for (int i = 0; i < kDistances; ++i)
    total += std::uint64_t{statistics.distances[std::size_t(i)]} * distance[i];
  return total;
}

// Ascending, a byte of the key at a time from the lowest (a third of
// std::sort's time on a block's few hundred symbols); a byte all keys share
// is skipped.
void SortKeys(std::uint32_t* keys, int n) {
  // Needs 1 to kLiteralLengths keys: the first is read unconditionally and this scratch array
  // holds no more.
  std::array<std::uint32_t, kLiteralLengths> other;
  std::uint32_t* from = keys;
  std::uint32_t* to = other.data();
  for (int shift = 0; shift < 32; shift += 8) {
    std::array<int, 257> start{};
    for (int i = 0; i < n; ++i) ++start[((from[i] >> shift) & 0xFF) + 1];
    if (start[((from[0] >> shift) & 0xFF) + 1] == n) continue;
    // After the sums, start[v] is the number of keys whose byte is below v, so the place of the
    // first key with byte v. Keys with equal bytes keep their order, which preserves the work of
    // the earlier passes.
    for (int b = 0; b < 256; ++b) start[std::size_t(b + 1)] += start[std::size_t(b)];
    for (int i = 0; i < n; ++i) to[start[(from[i] >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  // An odd number of passes leaves the sorted keys in the scratch array.
  if (from != keys) std::copy_n(from, n, keys);
}

}  // namespace

// Gives each symbol that occurs a length from 1 to maxBits and the others 0. The counts may be
// changed, maxBits may be at most 15 and count at most kLiteralLengths.
void CodeLengths(std::uint32_t* frequency, int count, int maxBits, std::uint8_t* lengths) {
  // Sorted by frequency, then symbol: keys of frequency << 9 | symbol (a
  // block's frequencies stay far below 2^23).
  std::array<std::uint32_t, kLiteralLengths> keys;
  int n = 0;
  for (int symbol = 0; symbol < count; ++symbol) {
    lengths[symbol] = 0;
    if (frequency[symbol])
      keys[std::size_t(n++)] = frequency[symbol] << 9 | static_cast<std::uint32_t>(symbol);
  }
  // A tree needs two leaves, so the lowest unused symbols are added with a count of 1, even when
  // nothing occurs at all. Their counts are written back to the caller's array.
  for (int symbol = 0; n < 2 && symbol < count; ++symbol) {
    if (!frequency[symbol]) {
      frequency[symbol] = 1;
      keys[std::size_t(n++)] = 1u << 9 | static_cast<std::uint32_t>(symbol);
    }
  }
  SortKeys(keys.data(), n);
  std::array<int, kLiteralLengths> used;
  for (int i = 0; i < n; ++i) used[std::size_t(i)] = static_cast<int>(keys[std::size_t(i)] & 511);
  // The tree by two queues: leaves in order, then the inner nodes as they are made.
  std::array<std::uint64_t, 2 * kLiteralLengths> weight;
  std::array<int, 2 * kLiteralLengths> parent;
  for (int i = 0; i < n; ++i) weight[std::size_t(i)] = frequency[used[std::size_t(i)]];
  int leaf = 0, inner = n, made = n;
  auto take = [&] {
    // On equal weights the leaf goes first, which keeps the tree shallow. Inner nodes are made in
    // ascending weight, so the head of each queue is its lightest node.
    if (leaf < n && (inner >= made || weight[std::size_t(leaf)] <= weight[std::size_t(inner)]))
      return leaf++;
    return inner++;
  };
  // n leaves make 2n - 1 nodes in all, the root being the last one made.
  while (made < 2 * n - 1) {
    const int a = take(), b = take();
    weight[std::size_t(made)] = weight[std::size_t(a)] + weight[std::size_t(b)];
    parent[std::size_t(a)] = parent[std::size_t(b)] = made;
    ++made;
  }
  std::array<int, 2 * kLiteralLengths> depth;
  depth[std::size_t(2 * n - 2)] = 0;
  // A parent is made after its children and has the higher index, so going down its depth is
  // already known.
  for (int node = 2 * n - 3; node >= 0; --node)
    depth[std::size_t(node)] = depth[std::size_t(parent[std::size_t(node)])] + 1;
  // Too deep leaves come up to maxBits, which oversubscribes the code by
  // `excess` codes of maxBits bits; each step, as zlib mends its trees, moves
  // a shorter leaf down to make room for one of them.
  std::array<int, 16> perLength{};
  for (int i = 0; i < n; ++i) ++perLength[std::size_t(std::min(depth[std::size_t(i)], maxBits))];
  std::int64_t excess = -(std::int64_t{1} << maxBits);
  for (int bits = 1; bits <= maxBits; ++bits) {
    excess += std::int64_t{perLength[std::size_t(bits)]} << (maxBits - bits);
  }
  // Depths 1, 2, 3, 4, 4 with maxBits 3 become 1, 2, 3, 3, 3, which fill 4 + 2 + 1 + 1 + 1 = 9 of
  // 8 places, an excess of 1. The leaf of length 2 moves down to 3 with one of the longest beside
  // it, giving 1, 3, 3, 3, 3 and exactly 8. The number of leaves stays the same.
  for (; excess > 0; --excess) {
    int bits = maxBits - 1;
    while (perLength[std::size_t(bits)] == 0) --bits;
    --perLength[std::size_t(bits)];
    perLength[std::size_t(bits + 1)] += 2;
    --perLength[std::size_t(maxBits)];
  }
  // Longest codes to the rarest symbols.
  int next = 0;
  for (int bits = maxBits; bits >= 1; --bits) {
    for (int k = 0; k < perLength[std::size_t(bits)]; ++k)
      lengths[used[std::size_t(next++)]] = static_cast<std::uint8_t>(bits);
  }
}

// Leaves the entries of symbols of length 0 untouched, so callers pass a zeroed array.
void Codes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
  std::array<int, 16> perLength{};
  for (int i = 0; i < count; ++i) ++perLength[lengths[i]];
  // Unused symbols must not shift the first code of length 1.
  perLength[0] = 0;
  std::array<int, 16> next{};
  int code = 0;
  for (int bits = 1; bits < 16; ++bits) {
    // The first code of each length follows the last of the length before, with a bit appended.
    // Lengths 2, 2, 2, 3, 3 start at 0 and (0 + 3) << 1 = 6, giving 00, 01, 10, 110, 111.
    code = (code + perLength[std::size_t(bits - 1)]) << 1;
    next[std::size_t(bits)] = code;
  }
  for (int i = 0; i < count; ++i) {
    const int bits = lengths[i];
    if (!bits) continue;
    unsigned value = static_cast<unsigned>(next[std::size_t(bits)]++), reversed = 0;
    // Deflate sends Huffman codes from their highest bit, while the bit writer sends the lowest
    // first: 110 is kept as 011.
    for (int b = 0; b < bits; ++b, value >>= 1) reversed = reversed << 1 | (value & 1);
    codes[i] = static_cast<std::uint16_t>(reversed);
  }
}

const std::array<std::uint8_t, kLiteralLengths>& FixedLiteralLengths() {
  static const auto lengths = [] {
    std::array<std::uint8_t, kLiteralLengths> l{};
    for (int i = 0; i < kLiteralLengths; ++i)
      l[std::size_t(i)] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    return l;
  }();
  return lengths;
}
const std::array<std::uint8_t, kDistances>& FixedDistanceLengths() {
  static const auto lengths = [] {
    std::array<std::uint8_t, kDistances> l{};
    l.fill(5);
    return l;
  }();
  return lengths;
}

void BlockCode::Plan(Statistics statistics) {
  // The end of block is not among the gathered tokens, and it is set rather than added because
  // joined chunks still end once. The statistics are a copy, which CodeLengths may change too.
  statistics.literals[kEndOfBlock] = 1;
  CodeLengths(statistics.literals.data(), kLiteralLengths, 15, literalLengths.data());
  CodeLengths(statistics.distances.data(), kDistances, 15, distanceLengths.data());
  // Header reads both sets of lengths, so it has to run after they are made. The 3 is for the
  // block's final bit and kind.
  const std::uint64_t dynamicBits =
      3 + Header() + DataBits(statistics, literalLengths.data(), distanceLengths.data());
  const std::uint64_t fixedBits =
      3 + DataBits(statistics, FixedLiteralLengths().data(), FixedDistanceLengths().data());
  fixed = fixedBits <= dynamicBits;
  bits = std::min(fixedBits, dynamicBits);
}

// Fills the counts and runs that the header is written from and returns its size in bits, without
// the 3 that open the block.
std::uint64_t BlockCode::Header() {
  literalCount = 286;
  while (literalCount > 257 && literalLengths[std::size_t(literalCount - 1)] == 0) --literalCount;
  distanceCount = kDistances;
  while (distanceCount > 1 && distanceLengths[std::size_t(distanceCount - 1)] == 0) --distanceCount;
  std::array<std::uint8_t, kLiteralLengths + kDistances> all{};
  // The two sets are joined without a gap, so a run may cross from one into the other.
  std::copy_n(literalLengths.begin(), literalCount, all.begin());
  std::copy_n(distanceLengths.begin(), distanceCount, all.begin() + literalCount);
  const int total = literalCount + distanceCount;
  runs.clear();
  for (int i = 0; i < total;) {
    const std::uint8_t value = all[std::size_t(i)];
    int run = 1;
    while (i + run < total && all[std::size_t(i + run)] == value) ++run;
    i += run;
    if (value == 0) {
      // 150 zeros become 18 for 138 of them (extra 127) and 18 for the other 12 (extra 1).
      while (run >= 11) {
        const int n = std::min(run, 138);
        runs.push_back({18, static_cast<std::uint8_t>(n - 11)});
        run -= n;
      }
      if (run >= 3) {
        runs.push_back({17, static_cast<std::uint8_t>(run - 3)});
        run = 0;
      }
    } else {
      // Symbol 16 repeats the length before it, so the value itself goes first. Nine lengths of 8
      // become 8, then 16 for six more (extra 3), then 8 and 8.
      runs.push_back({value, 0});
      --run;
      while (run >= 3) {
        const int n = std::min(run, 6);
        runs.push_back({16, static_cast<std::uint8_t>(n - 3)});
        run -= n;
      }
    }
    while (run-- > 0) runs.push_back({value, 0});
  }
  std::array<std::uint32_t, kCodeLengthCodes> frequency{};
  for (const auto& [symbol, extra] : runs) ++frequency[symbol];
  // Limited to 7 because these lengths are themselves sent in 3 bits each.
  CodeLengths(frequency.data(), kCodeLengthCodes, 7, codeLengthLengths.data());
  codeLengthCount = kCodeLengthCodes;
  while (codeLengthCount > 4 &&
         codeLengthLengths[kCodeLengthOrder[std::size_t(codeLengthCount - 1)]] == 0) {
    --codeLengthCount;
  }
  // Has to add up the same fields as BlockWriter::WriteHeader puts out, or the choice between the
  // kinds of block rests on a wrong size.
  std::uint64_t header = 5 + 5 + 4 + 3 * std::uint64_t(codeLengthCount);
  for (const auto& [symbol, extra] : runs) {
    header += codeLengthLengths[symbol] + (symbol == 16   ? 2
                                           : symbol == 17 ? 3
                                           : symbol == 18 ? 7
                                                          : 0);
  }
  return header;
}

}  // namespace platform::deflate
