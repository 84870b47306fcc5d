#include "platform/terminal/pixels/kitty_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform/terminal/pixels/graphics_terminal_model.h"
#include "tests/platform/terminal/pixels/pixel_screen_fixture.h"

namespace platform {
namespace {

using testing::KittyTerminalModel;
using testing::PixelScreen;

// 67 x 30 cells of 8 x 16 pixels: 536 x 480, a 4:3 area of 533 x 400 at
// 1, 40 (the tests of bigger areas take a while under the sanitizers).
constexpr int kColumns = 67, kRows = 30, kCellWidth = 8, kCellHeight = 16;

struct Shown {
  std::uint32_t id = 0;
  Frame frame;
};

std::optional<Shown> OnlyShown(const KittyTerminalModel& terminal) {
  if (terminal.placements.size() != 1) return std::nullopt;
  const std::uint32_t id = terminal.placements.begin()->first;
  auto frame = terminal.Shown(id);
  if (!frame) return std::nullopt;
  return Shown{id, *frame};
}

class KittyScreenTest : public ::testing::TestWithParam<KittyMedium> {
 protected:
  PixelScreen screen;
  KittyScreen kitty{screen.font, GetParam()};
  KittyTerminalModel terminal;
  PixelArea area = *FitPicture(kColumns * kCellWidth, kRows* kCellHeight);

  void SetUp() override { ASSERT_TRUE(kitty.Layout(kColumns, kRows, kCellWidth, kCellHeight)); }
};

TEST_P(KittyScreenTest, FadeFramesTransmitWhatTheFrameBuilderBuilds) {
  const auto full = screen.dac;
  for (int step = 0; step <= 64; step += 16) {
    screen.Fade(step, full);
    terminal.Feed(kitty.Show(screen.display));
    const auto shown = OnlyShown(terminal);
    ASSERT_TRUE(shown) << "step " << step;
    EXPECT_EQ(shown->frame.pixels, screen.Expected(area, Smoothing::Blend).pixels) << "step " << step;
    EXPECT_EQ(terminal.images.size(), 1u) << "the picture before is deleted";
  }
  EXPECT_EQ(terminal.transmissions, 5);
  EXPECT_EQ(terminal.clears, 1);
  const std::string medium = GetParam() == KittyMedium::Direct          ? "d"
                             : GetParam() == KittyMedium::TemporaryFile ? "t"
                                                                        : "s";
  EXPECT_EQ(terminal.media.back(), medium);
}

TEST_P(KittyScreenTest, AScrollIsPlacementsOneScanLineApart) {
  terminal.Feed(kitty.Show(screen.display));
  int lastY = -1;
  for (const int line : {1, 2, 3, 15, 16, 17, 40, 39, 38, 300, 1200, 2800, 2799}) {
    screen.ScrollTo(line);
    const std::string bytes = kitty.Show(screen.display);
    terminal.Feed(bytes);
    const auto shown = OnlyShown(terminal);
    ASSERT_TRUE(shown) << "line " << line;
    EXPECT_EQ(shown->frame.pixels, screen.Expected(area, Smoothing::Blend).pixels) << "line " << line;
    const int y = terminal.placements.begin()->second.command.Number("y");
    if (lastY >= 0 && (line == 2 || line == 3 || line == 16 || line == 17 || line == 39)) {
      EXPECT_EQ(std::abs(y - lastY), area.lineHeight) << "line " << line;
    }
    if (line != 1) {
      EXPECT_LE(bytes.size(), 200u) << "line " << line;
    }
    lastY = y;
  }
  EXPECT_EQ(terminal.transmissions, 2) << "the first frame, then all of memory once";
}

TEST_P(KittyScreenTest, AStillFrameSendsNothing) {
  terminal.Feed(kitty.Show(screen.display));
  EXPECT_EQ(kitty.Show(screen.display), "");
  screen.ScrollTo(5);
  EXPECT_NE(terminal.Feed(kitty.Show(screen.display)), 0);  // the model takes what it names
  EXPECT_EQ(kitty.Show(screen.display), "");
}

TEST_P(KittyScreenTest, ChangedCellsOrBlinkSendANewPicture) {
  screen.ScrollTo(0);
  terminal.Feed(kitty.Show(screen.display));
  screen.ScrollTo(1);
  terminal.Feed(kitty.Show(screen.display));
  const int sent = terminal.transmissions;
  // Without blinking characters the blink phase changes nothing.
  screen.display.frameNumber = 16;
  EXPECT_EQ(kitty.Show(screen.display), "");
  screen.Put(80 * 3 + 7, 'X', 0x8E);
  terminal.Feed(kitty.Show(screen.display));
  EXPECT_EQ(terminal.transmissions, sent + 1);
  screen.display.frameNumber = 0;
  terminal.Feed(kitty.Show(screen.display));
  EXPECT_EQ(terminal.transmissions, sent + 2);
  const auto shown = OnlyShown(terminal);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->frame.pixels, screen.Expected(area, Smoothing::Blend).pixels);
}

TEST_P(KittyScreenTest, RemoveDeletesEveryImage) {
  terminal.Feed(kitty.Show(screen.display));
  screen.ScrollTo(3);
  terminal.Feed(kitty.Show(screen.display));
  terminal.Feed(kitty.Remove());
  EXPECT_TRUE(terminal.images.empty());
  EXPECT_TRUE(terminal.placements.empty());
  terminal.Feed(kitty.Show(screen.display));
  EXPECT_EQ(terminal.images.size(), 1u) << "shown anew";
}

// Media the terminal never took (it ended first) are gone with the images.
TEST_P(KittyScreenTest, RemoveLeavesNoMediumBehind) {
  std::string files = (std::filesystem::temp_directory_path() / "kitty-media-XXXXXX").string();
  ASSERT_NE(mkdtemp(files.data()), nullptr);
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string saved = tmpdir ? tmpdir : "";
  setenv("TMPDIR", files.c_str(), 1);
  const auto left = [&] {
    int count = 0;
    const std::string ours = "dadodezi-tty-graphics-protocol-" + std::to_string(getpid()) + "-";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
      count += entry.path().filename().string().starts_with(ours) ? 1 : 0;
    }
    for (const auto& entry : std::filesystem::directory_iterator(files)) count += entry.exists();
    return count;
  };
  for (int line = 0; line < 8; ++line) {
    screen.ScrollTo(line * 16);
    kitty.Show(screen.display);  // never read by a terminal
  }
  kitty.Remove();
  EXPECT_EQ(left(), 0);
  if (tmpdir) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  std::filesystem::remove_all(files);
}

INSTANTIATE_TEST_SUITE_P(Media, KittyScreenTest,
                         ::testing::Values(KittyMedium::Direct, KittyMedium::TemporaryFile,
                                           KittyMedium::SharedMemory));

TEST(KittyScreen, PlacedCentredInTheCellsAtTheirPixelOffset) {
  PixelScreen screen;
  KittyScreen kitty(screen.font, KittyMedium::Direct);
  // 1917 x 1080 in 9 x 18 cells: two rows a scan line, 1066 x 800 at 425, 140.
  ASSERT_TRUE(kitty.Layout(213, 60, 9, 18));
  KittyTerminalModel terminal;
  terminal.Feed(kitty.Show(screen.display));
  ASSERT_EQ(terminal.placements.size(), 1u);
  const auto& placed = terminal.placements.begin()->second;
  EXPECT_EQ(placed.column, 48);
  EXPECT_EQ(placed.row, 8);
  EXPECT_EQ(placed.command.Number("X"), 2);
  EXPECT_EQ(placed.command.Number("Y"), 14);
  EXPECT_EQ(placed.command.Number("w"), 1066);
  EXPECT_EQ(placed.command.Number("h"), 800);
}

TEST(KittyScreen, TooFewPixelsShowNothing) {
  PixelScreen screen;
  KittyScreen kitty(screen.font, KittyMedium::Direct);
  EXPECT_FALSE(kitty.Layout(80, 24, 8, 16));
  EXPECT_EQ(kitty.Show(screen.display), "");
}

}  // namespace
}  // namespace platform
