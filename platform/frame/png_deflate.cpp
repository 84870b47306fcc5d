#include "platform/frame/png_deflate.h"

#include <zlib.h>

namespace platform {
namespace {

// zlib tuned for text pictures, whose scan lines repeat a lot: the longest
// match taken at once and lazier matching than the levels give. Large
// pictures get level 6's search, as fast as plain level 6 and a little
// smaller; a picture of a screen or so a longer search, in a few milliseconds.
//
// libdeflate was measured against it on the same scan lines and left out:
// its levels 6 to 9 make 4 to 25 % more bytes on art of long runs and 5 to
// 8 % more on art of medium density; on the densest art level 7 is 40 %
// faster but within half a percent either way, so a PNG would at times be
// larger than other writers' (ansilove's is zlib's level 6 on the same
// 4-bit samples).
//
// Measured on 250 pictures of the collection benchmark and the real art, no
// other zlib setting is faster without making some picture larger than
// zlib's level 6 does: shorter chains (64: 0.6 % larger, most pictures over),
// levels 1-5, Z_FILTERED (+15 %), Z_RLE (3 times), the Sub and Up filters
// (+18-20 %). A window of 8 or 16 KiB is 1 % smaller on that art in the same
// time but larger than level 6 on art whose cells repeat rows apart.
struct ZlibTuning {
  int level, goodLength, maxLazy, niceLength, maxChain;
};
constexpr ZlibTuning kLargePicture = {6, 8, 32, 258, 128};
// Chains of 256 rather than 512: 27 % less time on the real art and the
// collection's pictures for 0.5 % more bytes (1-5 % on a screen of real
// art, still 8-12 % under ansilove's), none larger than level 6 makes.
constexpr ZlibTuning kSmallPicture = {9, 32, 128, 258, 256};
constexpr std::size_t kSmallPictureBytes = 160 * 1024;  // of samples, 26 rows of 9-dot cells

}  // namespace

bool DeflateScanLines(std::span<const std::uint8_t> lines, std::vector<std::uint8_t>& zlib) {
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

}  // namespace platform
