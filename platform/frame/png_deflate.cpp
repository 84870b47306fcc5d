#include "platform/frame/png_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

namespace platform {
namespace {

// Which compressor suits a picture is measured on it: its first 64 KiB of
// samples deflated at libdeflate's fastest level (a tenth of a millisecond).
// Text art of runs and repeats comes to 3 to 6 % there, dense art (a change
// of colour every few cells) to a fifth.
constexpr std::size_t kProbeBytes = 64 * 1024;
constexpr double kDenseShare = 0.10;

// Dense pictures: libdeflate at level 7, the lowest level whose streams are
// no larger than zlib's on dense art, in 60 % of zlib's time. On pictures of
// runs its levels up to 9 leave 4 to 25 % more bytes than zlib's long search.
constexpr int kDenseLevel = 7;

// Pictures of runs: zlib tuned for scan lines that repeat a lot, the longest
// match taken at once and lazier matching than the levels give. Large ones
// get level 6's search, as fast as plain level 6 and a little smaller; a
// picture of a screen or so a longer search, in a few milliseconds.
struct ZlibTuning {
  int level, goodLength, maxLazy, niceLength, maxChain;
};
constexpr ZlibTuning kLargePicture = {6, 8, 32, 258, 128};
constexpr ZlibTuning kSmallPicture = {9, 32, 128, 258, 512};
constexpr std::size_t kSmallPictureBytes = 160 * 1024;  // of samples, 26 rows of 9-dot cells

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};
using Compressor = std::unique_ptr<libdeflate_compressor, FreeCompressor>;

bool WithLibdeflate(std::span<const std::uint8_t> lines, std::vector<std::uint8_t>& zlib) {
  const Compressor compressor(libdeflate_alloc_compressor(kDenseLevel));
  if (!compressor) return false;
  zlib.resize(libdeflate_zlib_compress_bound(compressor.get(), lines.size()));
  const std::size_t size = libdeflate_zlib_compress(compressor.get(), lines.data(), lines.size(),
                                                    zlib.data(), zlib.size());
  zlib.resize(size);
  return size > 0;
}

bool WithZlib(std::span<const std::uint8_t> lines, std::vector<std::uint8_t>& zlib) {
  const ZlibTuning tuning = lines.size() <= kSmallPictureBytes ? kSmallPicture : kLargePicture;
  z_stream stream{};
  if (deflateInit2(&stream, tuning.level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  bool ok = deflateTune(&stream, tuning.goodLength, tuning.maxLazy, tuning.niceLength,
                        tuning.maxChain) == Z_OK;
  zlib.resize(deflateBound(&stream, static_cast<uLong>(lines.size())));
  stream.next_in = const_cast<std::uint8_t*>(lines.data());
  stream.avail_in = static_cast<uInt>(lines.size());
  stream.next_out = zlib.data();
  stream.avail_out = static_cast<uInt>(zlib.size());
  ok = ok && deflate(&stream, Z_FINISH) == Z_STREAM_END;
  zlib.resize(stream.total_out);
  deflateEnd(&stream);
  return ok;
}

// How far the first samples shrink at libdeflate's fastest level.
double ProbeShare(std::span<const std::uint8_t> lines) {
  const std::span<const std::uint8_t> probe = lines.first(std::min(lines.size(), kProbeBytes));
  if (probe.empty()) return 0;
  const Compressor compressor(libdeflate_alloc_compressor(1));
  if (!compressor) return 0;
  std::vector<std::uint8_t> out(libdeflate_deflate_compress_bound(compressor.get(), probe.size()));
  const std::size_t size = libdeflate_deflate_compress(compressor.get(), probe.data(),
                                                       probe.size(), out.data(), out.size());
  return double(size) / double(probe.size());
}

}  // namespace

bool DeflateWith(Deflater deflater, std::span<const std::uint8_t> lines,
                 std::vector<std::uint8_t>& zlib) {
  return deflater == Deflater::kLibdeflate ? WithLibdeflate(lines, zlib) : WithZlib(lines, zlib);
}

Deflater DeflaterFor(std::span<const std::uint8_t> lines) {
  return ProbeShare(lines) > kDenseShare ? Deflater::kLibdeflate : Deflater::kZlib;
}

bool DeflateScanLines(std::span<const std::uint8_t> lines, std::vector<std::uint8_t>& zlib) {
  const Deflater chosen = DeflaterFor(lines);
  if (DeflateWith(chosen, lines, zlib)) return true;
  // The other one, should the chosen one fail (no memory for libdeflate's tables).
  return DeflateWith(chosen == Deflater::kZlib ? Deflater::kLibdeflate : Deflater::kZlib, lines,
                     zlib);
}

}  // namespace platform
