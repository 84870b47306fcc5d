#include "platform/terminal/pixels/pixel_output.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/platform/terminal/pixels/pixel_screen_fixture.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::PixelScreen;

// The height of the sixel image in `bytes` (its raster attributes), 0 where
// there is none.
int ImageHeight(const std::string& bytes) {
  const std::size_t raster = bytes.find("q\"1;1;");
  int width = 0, height = 0;
  if (raster == std::string::npos ||
      std::sscanf(bytes.c_str() + raster, "q\"1;1;%d;%d", &width, &height) != 2) {
    return 0;
  }
  return height;
}

// A sixel terminal of 1600 x 960 pixels taking images of up to 2000 x 2000:
// the picture at two pixel rows a scan line, 800 high.
// The viewer scrolls a scan line every frame; the terminal answers each
// image `answer` after it.
std::vector<int> ImageHeights(std::chrono::milliseconds answer, int images) {
  PixelScreen screen;
  TerminalPixels pixels;
  pixels.protocol = PixelProtocol::Sixel;
  pixels.cellWidth = 8;
  pixels.cellHeight = 16;
  pixels.sixelWidth = pixels.sixelHeight = 2000;
  PixelOutput output(pixels, screen.font);
  TerminalFacts facts;
  facts.columns = 200;
  facts.rows = 61;
  PixelAnswers answers;
  std::string bytes;
  EXPECT_TRUE(output.Resize(facts, answers, bytes));
  std::vector<int> heights;
  auto now = PixelOutput::Clock::time_point{} + 1h;
  auto answerAt = now;
  for (int line = 0; int(heights.size()) < images; ++line) {
    screen.ScrollTo(line % 400);
    // Frames at 70 a second, each waiting while the terminal is busy.
    now += 14ms;
    if (output.Busy(answers, now) && now >= answerAt) ++answers.deviceAttributes;
    const std::string image = output.Frame(screen.display, answers, now);
    if (image.empty()) continue;
    heights.push_back(ImageHeight(image));
    answerAt = now + answer;
  }
  return heights;
}

TEST(PixelOutput, ASixelTerminalSlowerThanTwentyImagesASecondGetsSmallerImages) {
  // 25 a second: the picture stays at two rows a scan line.
  for (const int height : ImageHeights(40ms, 30)) EXPECT_EQ(height, 800);
  // 10 a second: after the first eight images kept waiting, one row (400
  // rows in an image over whole cells).
  const std::vector<int> slow = ImageHeights(100ms, 30);
  for (std::size_t i = 0; i < slow.size(); ++i) {
    EXPECT_EQ(slow[i], i < 9 ? 800 : 416) << "image " << i;
  }
}

}  // namespace
}  // namespace platform
