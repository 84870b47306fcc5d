#include "platform/frame/png_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/frame/deflate_blocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

using namespace deflate;

// A deflate of our own for text pictures. Their bytes repeat at a few
// distances: the byte or pixel before, one and two scan lines up (glyph rows
// that repeat, shades that alternate), the distance just used. Those are tried
// first, then the nearest place with the same four bytes, then a short chain
// of places with the same eight (a chain of four would fill with the common
// cell rows). A match is chosen by its worth (length against distance bits),
// waits a position only for one clearly better (never a run's or a line's),
// and Huffman blocks end where a code of their own pays.
//
// zlib and libdeflate were measured against it on the same scan lines: no
// zlib setting is faster without making some picture larger than zlib's
// level 6 does (what other PNG writers, ansilove's among them, use), and
// libdeflate's levels 6-9 make 2-25 % more bytes on text pictures. On the
// collection benchmark's pictures this makes 3.6 % fewer bytes than level 6,
// none larger, in 0.40 of its time; on the densest art as many bytes
// (0.999) in 0.52, on 24-bit colours (Tundra Draw's) 12 % fewer.
struct Tuning {
  int chain;  // hash-chain positions looked at
  int good;   // after a match this long, a quarter of the chain
  int nice;   // a match this long is taken without looking further
  int lazy;   // a match shorter than this waits to see the next position's
};
constexpr Tuning kTuning = {16, 32, 258, 32};

struct Found {
  int length = 0;
  unsigned distance = 0;
};

// What a match saves, in about bits: a byte more is worth two bits of distance.
int Worth(int length, unsigned distance) {
  return 2 * length - (31 - std::countl_zero(distance));
}
// A match waits a position only for one worth this much more there.
constexpr int kLazyMargin = 4;
// Longer than this, a match at a distance text repeats at keeps its inside
// out of the hash tables.
constexpr int kLongRepeat = 64;

// The bytes two places have in common from their start, of at most `limit`.
int CommonLength(const std::uint8_t* here, const std::uint8_t* there, int limit) {
  int length = 0;
#if defined(__SSE2__)
  while (length + 16 <= limit) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(here + length));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(there + length));
    const unsigned differ = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) & 0xFFFF;
    if (differ) return length + std::countr_zero(differ);
    length += 16;
  }
#endif
  while (length + 8 <= limit) {
    std::uint64_t a, b;
    std::memcpy(&a, here + length, 8);
    std::memcpy(&b, there + length, 8);
    if (a != b) {
      const std::uint64_t differ = a ^ b;
      if constexpr (std::endian::native == std::endian::little) {
        return length + std::countr_zero(differ) / 8;
      } else {
        return length + std::countl_zero(differ) / 8;
      }
    }
    length += 8;
  }
  while (length < limit && here[length] == there[length]) ++length;
  return length;
}

// zlib's check value of the uncompressed bytes, 16 at a time with SSE2
// where there is (four times zlib's own on this machine's collection).
std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t kBase = 65521;
  constexpr std::size_t kMostBeforeModulo = 5552;  // zlib's NMAX: no 32-bit overflow
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (size > 0) {
    std::size_t n = std::min(size, kMostBeforeModulo);
    size -= n;
#if defined(__SSE2__)
    const std::size_t chunks = n / 16;
    if (chunks > 0) {
      // b gains 16 a per chunk plus the bytes weighted 16 down to 1.
      const __m128i zero = _mm_setzero_si128();
      const __m128i weightsHigh = _mm_set_epi16(9, 10, 11, 12, 13, 14, 15, 16);
      const __m128i weightsLow = _mm_set_epi16(1, 2, 3, 4, 5, 6, 7, 8);
      __m128i sums = zero, before = zero, weighted = zero;
      for (std::size_t i = 0; i < chunks; ++i, data += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
        before = _mm_add_epi32(before, sums);
        sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
        weighted =
            _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weightsHigh));
        weighted =
            _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weightsLow));
      }
      alignas(16) std::uint32_t lanes[3][4];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), sums);
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), before);
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), weighted);
      const std::uint32_t sum = lanes[0][0] + lanes[0][2];
      const std::uint64_t sumBefore = std::uint64_t{lanes[1][0]} + lanes[1][2];
      const std::uint64_t weight =
          std::uint64_t{lanes[2][0]} + lanes[2][1] + lanes[2][2] + lanes[2][3];
      b = static_cast<std::uint32_t>(
          (b + 16 * chunks * std::uint64_t{a} + 16 * sumBefore + weight) % kBase);
      a += sum;
      n -= 16 * chunks;
    }
#endif
    for (; n > 0; --n) {
      a += *data++;
      b += a;
    }
    a %= kBase;
    b %= kBase;
  }
  return b << 16 | a;
}

// A thread's memory for compressing, kept from one picture to the next: a
// worker of --each compresses picture after picture, and memory given back
// and taken again each time came back as fresh pages, a fault every 4 KiB
// (130,000 on 1,009 pictures, 7 % of the time).
struct Workspace {
  std::vector<std::uint8_t> window;
  std::vector<std::int32_t> head, near, previous;
  std::vector<Token> tokens;
};

Workspace& ThisThreadsWorkspace() {
  thread_local Workspace workspace;
  return workspace;
}

// The stream's bytes in memory: all of them, or the window of 32 KiB before
// the compressor's place and a band after it, read from the source as it
// moves on.
class Stream final : public StoredBytes {
 public:
  explicit Stream(std::span<const std::uint8_t> all)
      : bytes_(all.data()), end_(all.size()), size_(all.size()) {
    Rebase();
  }
  // `buffer` is the caller's, kept from one stream to the next.
  Stream(ScanLineSource& source, std::size_t size, std::vector<std::uint8_t>& buffer)
      : source_(&source), capacity_(std::min(size, kWindow + kAhead + kBand)), size_(size) {
    buffer.resize(std::max<std::size_t>(capacity_, 1));
    bytes_ = buffer_ = buffer.data();
    Rebase();
    Refill(0);
  }

  // Where byte `at` of the stream is; bytes from 32 KiB before the place
  // last kept to `end()` are in memory. One addition to byte 0's address,
  // kept as a number: the bytes before base() are not there to point at.
  const std::uint8_t* At(std::size_t at) const {
    return reinterpret_cast<const std::uint8_t*>(origin_ + at);
  }
  std::size_t base() const { return base_; }
  std::size_t end() const { return end_; }
  std::size_t size() const { return size_; }

  // The window before `at` and a longest match after it in memory.
  void Keep(std::size_t at) {
    if (end_ < size_ && end_ - at < kAhead) Refill(at);
  }

  std::uint32_t Adler() const { return source_ ? adler_ : Adler32(1, bytes_, size_); }

  const std::uint8_t* Bytes(std::size_t from, std::size_t count) override {
    if (from >= base_ && from + count <= end_) return At(from);
    again_.resize(std::max<std::size_t>(count, 1));
    source_->Read(from, count, again_.data());
    return again_.data();
  }

 private:
  // A match's longest and the eight bytes a hash reads after its place.
  static constexpr std::size_t kAhead = kMaxMatch + 8;
  static constexpr std::size_t kBand = 128 * 1024;

  void Refill(std::size_t at) {
    const std::size_t keep = at > kWindow ? at - kWindow : 0;
    std::memmove(buffer_, At(keep), end_ - keep);
    base_ = keep;
    Rebase();
    const std::size_t count = std::min(size_ - end_, capacity_ - (end_ - keep));
    std::uint8_t* into = buffer_ + (end_ - keep);
    source_->Read(end_, count, into);
    adler_ = Adler32(adler_, into, count);
    end_ += count;
  }

  void Rebase() { origin_ = reinterpret_cast<std::uintptr_t>(bytes_) - base_; }

  ScanLineSource* source_ = nullptr;
  std::size_t capacity_ = 0;
  std::uint8_t* buffer_ = nullptr;
  const std::uint8_t* bytes_ = nullptr;
  std::size_t base_ = 0, end_ = 0, size_;
  std::uintptr_t origin_ = 0;
  std::uint32_t adler_ = 1;
  std::vector<std::uint8_t> again_;  // stored bytes read again from the source
};

// Earlier places where the bytes at a position repeat.
class MatchFinder {
 public:
  MatchFinder(const Stream& stream, std::size_t lineBytes, std::size_t pixelBytes,
              Workspace& workspace)
      : stream_(stream),
        hashBits_(HashBits(stream.size())),
        head_(workspace.head),
        short_(workspace.near),
        previous_(workspace.previous) {
    head_.assign(std::size_t{1} << hashBits_, -1);
    short_.assign(std::size_t{1} << hashBits_, -1);
    previous_.resize(kWindow);
    for (const std::size_t d : {std::size_t{1}, pixelBytes, lineBytes, 2 * lineBytes}) {
      if (d > repeats_[std::max(repeatCount_, 1) - 1] && d <= kWindow) {
        repeats_[repeatCount_++] = static_cast<unsigned>(d);
      }
    }
  }

  // Every position before `end` into the tables.
  void InsertBefore(std::size_t end) {
    end = std::min(end, stream_.end() >= 7 ? stream_.end() - 7 : 0);
    for (; inserted_ < end; ++inserted_) {
      const std::uint64_t word = Load64(inserted_);
      short_[ShortHash(word)] = static_cast<std::int32_t>(inserted_);
      const std::uint32_t hash = LongHash(word);
      previous_[inserted_ & (kWindow - 1)] = head_[hash];
      head_[hash] = static_cast<std::int32_t>(inserted_);
    }
  }

  // A match was taken at `from`. The last two distances are tried first
  // from now on. Inside a long match at a distance text repeats at, all but
  // the first and last few positions stay out of the tables: they repeat
  // places already in them (a quarter of the time for 0.7 % more bytes).
  void Took(std::size_t from, Found match) {
    if (match.length > kLongRepeat && IsRepeat(match.distance)) {
      InsertBefore(from + 4);
      inserted_ = std::max(inserted_, from + std::size_t(match.length) - 8);
    }
    if (match.distance == recent_[0]) return;
    recent_[1] = recent_[0];
    recent_[0] = match.distance;
    recentCount_ = 0;
    for (const unsigned d : recent_) {
      if (d && !IsRepeat(d)) {
        tries_[recentCount_++] = d;
      }
    }
  }

  // Whether text repeats at `distance`: the byte or pixel before, a line or
  // two up.
  bool IsRepeat(unsigned distance) const {
    return std::find(repeats_, repeats_ + repeatCount_, distance) != repeats_ + repeatCount_;
  }

  Found Find(std::size_t at) const {
    Found best;
    const int limit = static_cast<int>(std::min<std::size_t>(kMaxMatch, stream_.end() - at));
    if (limit < kMinMatch) return best;
    if (limit < 8) {
      for (int i = 0; i < repeatCount_ && repeats_[i] <= at; ++i) Consider(at, repeats_[i], limit, best);
      for (int i = 0; i < recentCount_; ++i) Consider(at, tries_[i], limit, best);
      return best;
    }
    // The tables are read first, so that their entries and the bytes these
    // point at are on their way while the near distances are tried; those
    // are near, and their first eight bytes against these tell most apart.
    const std::uint64_t word = Load64(at);
    const std::int32_t near = short_[ShortHash(word)];
    std::int32_t candidate = head_[LongHash(word)];
    const std::int32_t first = static_cast<std::int32_t>(stream_.base());
    __builtin_prefetch(stream_.At(std::size_t(std::max(near, first))));
    __builtin_prefetch(stream_.At(std::size_t(std::max(candidate, first))));
    __builtin_prefetch(&previous_[static_cast<std::size_t>(candidate) & (kWindow - 1)]);
    for (int i = 0; i < repeatCount_ && repeats_[i] <= at; ++i) {
      if (TryNear(at, word, repeats_[i], limit, best)) return best;
    }
    for (int i = 0; i < recentCount_; ++i) {
      if (TryNear(at, word, tries_[i], limit, best)) return best;
    }
    // The nearest place with the same four bytes, then places with the same
    // eight: a chain of four would fill with the picture's common cell rows.
    if (near >= 0 && at - static_cast<std::size_t>(near) <= kWindow) {
      Consider(at, static_cast<unsigned>(at - static_cast<std::size_t>(near)), limit, best);
    }
    for (int chain = best.length >= kTuning.good ? kTuning.chain / 4 : kTuning.chain;
         candidate >= 0 && chain > 0 && best.length < kTuning.nice; --chain) {
      const std::size_t distance = at - static_cast<std::size_t>(candidate);
      if (distance > kWindow) break;
      Consider(at, static_cast<unsigned>(distance), limit, best);
      const std::int32_t next = previous_[static_cast<std::size_t>(candidate) & (kWindow - 1)];
      if (next >= candidate) break;
      candidate = next;
    }
    // Three bytes far back cost about what three literals do (zlib's rule).
    if (best.length == kMinMatch && best.distance > 4096) best = {};
    return best;
  }

 private:
  // Tables as large as the picture needs, up to 32 K entries: filling them
  // is a good part of the time of a small picture.
  static int HashBits(std::size_t size) {
    int bits = 10;
    while (bits < 15 && (std::size_t{1} << bits) < size / 4) ++bits;
    return bits;
  }

  std::uint64_t Load64(std::size_t at) const {
    std::uint64_t word;
    std::memcpy(&word, stream_.At(at), 8);
    return word;
  }
  std::uint32_t ShortHash(std::uint64_t word) const {
    return (static_cast<std::uint32_t>(word) * 2654435761u) >> (32 - hashBits_);
  }
  std::uint32_t LongHash(std::uint64_t word) const {
    return static_cast<std::uint32_t>((word * 0x9E3779B97F4A7C15ull) >> (64 - hashBits_));
  }

  // Whether the match at `distance` is long enough to look no further.
  bool TryNear(std::size_t at, std::uint64_t word, unsigned distance, int limit, Found& best) const {
    const std::uint64_t differ = word ^ Load64(at - distance);
    int length;
    if (differ == 0) {
      const std::uint8_t* here = stream_.At(at);
      length = 8 + CommonLength(here + 8, here + 8 - distance, limit - 8);
    } else {
      length = (std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                           : std::countl_zero(differ)) / 8;
      if (length < kMinMatch) return false;
    }
    if (best.length == 0 || Worth(length, distance) > Worth(best.length, best.distance)) {
      best = {length, distance};
    }
    return length >= kTuning.nice;
  }

  void Consider(std::size_t at, unsigned distance, int limit, Found& best) const {
    const std::uint8_t* here = stream_.At(at);
    const std::uint8_t* there = here - distance;
    // Only a match nearer than the best can be worth more while shorter.
    const int probe = distance < best.distance ? std::max(0, best.length - 2) : best.length;
    if (probe >= limit || here[probe] != there[probe]) return;
    const int length = CommonLength(here, there, limit);
    if (length >= kMinMatch &&
        (best.length == 0 || Worth(length, distance) > Worth(best.length, best.distance))) {
      best = {length, distance};
    }
  }

  const Stream& stream_;
  // Where text repeats: the byte before, the pixel before (an RGB picture's
  // runs), one and two lines up (glyph rows that repeat, shades that
  // alternate), nearest first; then the last two distances used, where they
  // are not among those.
  unsigned repeats_[4] = {}, recent_[2] = {}, tries_[2] = {};
  int repeatCount_ = 0, recentCount_ = 0;
  std::size_t inserted_ = 0;
  int hashBits_;
  std::vector<std::int32_t>& head_;
  std::vector<std::int32_t>& short_;
  // Read only where written: a position is linked in before it is looked up.
  std::vector<std::int32_t>& previous_;
};

void PutBigEndian(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out[at + std::size_t(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  }
}

void Deflate(Stream& stream, std::size_t lineBytes, std::size_t pixelBytes,
             std::vector<std::uint8_t>& zlib) {
  const std::size_t size = stream.size();
  // Text pictures come to a fifth or less; a larger stream grows the buffer.
  zlib.assign(std::min<std::size_t>(size / 4, 4u << 20) + 1024, 0);
  zlib[0] = 0x78;  // deflate, 32 KiB window
  zlib[1] = 0x9C;
  BitWriter bits(zlib, 2);
  Workspace& workspace = ThisThreadsWorkspace();
  BlockWriter block(bits, stream, workspace.tokens);
  MatchFinder finder(stream, lineBytes, pixelBytes, workspace);
  std::size_t at = 0;
  Found waiting;  // the match at at - 1, kept to see whether at has a better one
  auto take = [&](std::size_t from, Found match) {
    block.Match(match.length, match.distance);
    finder.Took(from, match);
    return from + std::size_t(match.length);
  };
  while (at < size) {
    stream.Keep(at);
    finder.InsertBefore(at);
    const Found here = finder.Find(at);
    if (waiting.length) {
      if (here.length && Worth(here.length, here.distance) >
                             Worth(waiting.length, waiting.distance) + kLazyMargin) {
        block.Literal(*stream.At(at - 1));
        waiting = here;
        ++at;
      } else {
        at = take(at - 1, waiting);
        waiting = {};
      }
    } else if (here.length >= kTuning.lazy || here.distance == 1 ||
               (here.length >= 8 && finder.IsRepeat(here.distance))) {
      // A run of one byte, or a match of 8 bytes or more a line or two up, is
      // taken at once: the next position mostly holds the same a byte shorter
      // (measured: 9 % less time for 0.1 % more bytes).
      at = take(at, here);
    } else if (here.length) {
      waiting = here;
      ++at;
    } else {
      block.Literal(*stream.At(at++));
    }
    if (!waiting.length && block.ChunkFull()) block.EndChunk(at);
  }
  if (waiting.length) take(at - 1, waiting);
  block.Finish(size);
  const std::size_t end = bits.Finish();
  zlib.resize(end + 4);
  PutBigEndian(zlib, end, stream.Adler());
}

}  // namespace

void DeflateScanLines(std::span<const std::uint8_t> lines, std::size_t lineBytes,
                      std::vector<std::uint8_t>& zlib, std::size_t pixelBytes) {
  Stream stream(lines);
  Deflate(stream, lineBytes, pixelBytes, zlib);
}

void DeflateScanLines(ScanLineSource& lines, std::size_t size, std::size_t lineBytes,
                      std::vector<std::uint8_t>& zlib, std::size_t pixelBytes) {
  Stream stream(lines, size, ThisThreadsWorkspace().window);
  Deflate(stream, lineBytes, pixelBytes, zlib);
}

}  // namespace platform
