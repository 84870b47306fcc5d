#include "viewer/palette.h"

#include "platform/pc/pc.h"
#include "tests/viewer/vga_fixture.h"
#include "viewer/console.h"
#include "viewer/vga.h"

namespace viewer {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

class Palette : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    SavedPalette = DacPalette{};
    WaitVerticalRetrace();  // every case starts at the top of a frame
  }
  static void SetAll(Rgb colour) {
    for (std::uint8_t i = 0; i < 64; ++i) WriteDacEntry(i, colour[0], colour[1], colour[2]);
  }
  // Runs a fade and checks that it took exactly 64 frames and ended with the
  // DAC accesses of its last pass just after a retrace (64 entries, 8 port
  // accesses each).
  void Timed(void (*fade)()) {
    const std::uint64_t frame = machine_->FrameCount();
    frames_.clear();
    fade();
    EXPECT_EQ(machine_->FrameCount(), frame + 64);
    const platform::Picoseconds retraceEnd =
        (platform::kRetraceLastLine + 1) * platform::kLinePeriod;
    const platform::Picoseconds sinceRetrace = Now() % platform::kFramePeriod - retraceEnd;
    EXPECT_GE(sinceRetrace, 64 * 8 * platform::kPortAccessCost);
    EXPECT_LT(sinceRetrace,
              64 * 8 * platform::kPortAccessCost + 10 * platform::kPicosecondsPerMicrosecond);
  }
  // The colours of one entry in the frames shown during the last fade, each
  // different colour once, in the order they were shown.
  std::vector<Rgb> ShownColours(int index) const {
    std::vector<Rgb> colours;
    for (const ShownFrame& frame : frames_) {
      const Rgb colour{frame.dac[3 * index], frame.dac[3 * index + 1], frame.dac[3 * index + 2]};
      if (colours.empty() || colours.back() != colour) colours.push_back(colour);
    }
    return colours;
  }
  // How many frames showed each colour of ShownColours.
  std::vector<int> FramesPerColour(int index) const {
    std::vector<int> counts;
    Rgb last{255, 255, 255};
    for (const ShownFrame& frame : frames_) {
      const Rgb colour{frame.dac[3 * index], frame.dac[3 * index + 1], frame.dac[3 * index + 2]};
      if (counts.empty() || colour != last) counts.push_back(0);
      ++counts.back();
      last = colour;
    }
    return counts;
  }
};

TEST_F(Palette, FadeInComponentsRiseOnePerFrameOnTheirOwn) {
  SavedPalette[9] = {63, 32, 0};
  BlackPalette();
  Timed(FadeIn);
  const std::vector<Rgb> colours = ShownColours(9);
  // Black, then one colour per pass: components stop at their saved values.
  ASSERT_EQ(colours.size(), 64u);
  for (int pass = 0; pass < 63; ++pass) {
    SCOPED_TRACE(pass);
    const auto step = static_cast<std::uint8_t>(pass + 1);
    EXPECT_EQ(colours[pass + 1], (Rgb{step, std::min<std::uint8_t>(step, 32), 0}));
  }
  EXPECT_EQ(colours[32], (Rgb{32, 32, 0}));  // after pass 31
  EXPECT_EQ(colours[63], (Rgb{63, 32, 0}));  // after pass 62, and after 63 still
  EXPECT_EQ(Dac(9), (Rgb{63, 32, 0}));
  // Each pass's colour shows for one frame: one pass per frame.
  const std::vector<int> counts = FramesPerColour(9);
  for (std::size_t i = 1; i + 1 < counts.size(); ++i) EXPECT_EQ(counts[i], 1) << i;
}

TEST_F(Palette, FadeInNeverLowersAComponent) {
  SavedPalette[0] = {10, 20, 30};
  SavedPalette[63] = {0, 63, 5};
  WriteDacEntry(0, 40, 5, 30);
  WriteDacEntry(63, 7, 0, 63);
  Timed(FadeIn);
  EXPECT_EQ(Dac(0), (Rgb{40, 20, 30}));
  EXPECT_EQ(Dac(63), (Rgb{7, 63, 63}));
}

TEST_F(Palette, FadesRunAllPassesWhenNothingChanges) {
  SavePalette();
  const Rgb brown = Dac(0x14);
  Timed(FadeIn);
  EXPECT_EQ(Dac(0x14), brown);
  BlackPalette();
  Timed(FadeOut);
  EXPECT_EQ(Dac(0x14), (Rgb{0, 0, 0}));
}

TEST_F(Palette, FadeOutReachesBlackFromAnything) {
  SetAll({63, 63, 63});
  WriteDacEntry(5, 1, 40, 0);
  WriteDacEntry(64, 9, 9, 9);  // beyond the 64 the viewer uses
  Timed(FadeOut);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(Dac(i), (Rgb{0, 0, 0})) << i;
  EXPECT_EQ(Dac(64), (Rgb{9, 9, 9}));
  const std::vector<Rgb> colours = ShownColours(5);
  ASSERT_GE(colours.size(), 3u);
  EXPECT_EQ(colours[1], (Rgb{0, 39, 0}));
}

TEST_F(Palette, FadeOutThenInGivesBackTheSavedPalette) {
  SavePalette();
  EXPECT_EQ(SavedPalette[0x14], (DacEntry{0x2A, 0x15, 0x00}));  // mode 3's brown
  const DacPalette saved = SavedPalette;
  Timed(FadeOut);
  Timed(FadeIn);
  for (std::uint8_t i = 0; i < 64; ++i) {
    EXPECT_EQ(Dac(i), (Rgb{saved[i].red, saved[i].green, saved[i].blue})) << int{i};
  }
  EXPECT_EQ(SavedPalette, saved);
}

TEST_F(Palette, BlackAndSaveTakeNoTime) {
  WriteDacEntry(64, 9, 9, 9);
  const std::uint64_t frame = machine_->FrameCount();
  SavePalette();
  BlackPalette();
  EXPECT_EQ(machine_->FrameCount(), frame);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(Dac(i), (Rgb{0, 0, 0})) << i;
  EXPECT_EQ(Dac(64), (Rgb{9, 9, 9}));
  EXPECT_NE(SavedPalette[7], DacEntry{});  // light grey was saved before
}

class Melt : public MachineTest {
 protected:
  static void Fill(std::uint8_t character) {
    std::uint8_t* memory = platform::TextMemory();
    for (int i = 0; i < 4000; ++i) {
      memory[2 * i] = character;
      memory[2 * i + 1] = static_cast<std::uint8_t>(i % 256);
    }
  }
  static std::uint8_t Character(int cell) { return platform::TextMemory()[2 * cell]; }
  // Melts and gives the number of 5 ms passes that ran.
  long MeltPasses() {
    const platform::Picoseconds start = Now();
    MeltScreen();
    const platform::Picoseconds pass = 5 * platform::kPicosecondsPerMillisecond;
    const platform::Picoseconds taken = Now() - start;
    EXPECT_LT(std::llabs(taken - (taken + pass / 2) / pass * pass),
              platform::kPicosecondsPerMillisecond / 10);
    return static_cast<long>((taken + pass / 2) / pass);
  }
};

TEST_F(Melt, BlanksOnlyStillTakeThirtyTwoPasses) {
  Fill(' ');
  EXPECT_EQ(MeltPasses(), 32);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(Character(i), ' ');
}

TEST_F(Melt, NoPassOnZeroCodes) {
  Fill(0);
  EXPECT_EQ(MeltPasses(), 0);
}

TEST_F(Melt, CharactersCountDownToBlanksKeepingColours) {
  Fill(0);
  std::uint8_t* memory = platform::TextMemory();
  memory[2 * 0] = 'A';
  memory[2 * 1] = 219;  // full block
  memory[2 * 2] = 1;    // smileys survive
  memory[2 * 3] = 2;
  memory[2 * 1999] = '!';
  memory[2 * 2000] = 'Z';  // row 26 is not melted
  EXPECT_EQ(MeltPasses(), 219);
  EXPECT_EQ(Character(0), ' ');
  EXPECT_EQ(Character(1), ' ');
  EXPECT_EQ(Character(2), 1);
  EXPECT_EQ(Character(3), 2);
  EXPECT_EQ(Character(1999), ' ');
  EXPECT_EQ(Character(2000), 'Z');
  for (int i = 0; i < 4000; ++i) ASSERT_EQ(memory[2 * i + 1], i % 256) << i;
}

}  // namespace
}  // namespace viewer
