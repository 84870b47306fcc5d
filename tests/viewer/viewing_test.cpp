#include "viewer/viewing.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/bios/bios_state.h"
#include "platform/dos/run.h"
#include "platform/pc/keys.h"
#include "platform/pc/pc.h"
#include "tests/support/temp_directory.h"
#include "tests/viewer/vga_fixture.h"
#include "viewer/canvas.h"
#include "viewer/console.h"
#include "viewer/main.h"
#include "viewer/palette.h"
#include "viewer/vga.h"

namespace viewer {
namespace {

using platform::KeyDown;
using platform::KeyUp;
using platform::PcKey;

TEST(MaxScrollPosition, FromHighestRowCappedAt200) {
  struct Case {
    std::uint32_t highestRow;
    std::uint16_t max;
  };
  const Case cases[] = {{0, 0},      {1, 0},      {25, 0},       {26, 16},          {100, 1200},
                        {200, 2800}, {201, 2800}, {70000, 2800}, {0xFFFFFFFF, 2800}};
  for (const Case& c : cases) {
    TextCanvas.HighestRow = c.highestRow;
    EXPECT_EQ(MaxScrollPosition(), c.max) << c.highestRow;
  }
}

// Single steps with the keyboard controller's latest byte set by the test.
class Step : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    MaskInterrupts();
    TextCanvas.HighestRow = 100;  // bound 1200
  }
  // Delivers the bytes one at a time, as the controller lets them through
  // (about 1 ms apart).
  void Latch(std::initializer_list<std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
      KeyAt(platform::kPicosecondsPerMicrosecond, platform::KeyEvent{{byte}, {}, false});
      platform::DelayMicroseconds(2000);
      ReadScanCode();
    }
  }
  // Runs one step from the given state; gives its length in scan lines.
  long RunStep(std::uint16_t position, std::uint8_t direction) {
    ScrollPosition = position;
    ScrollDirection = direction;
    WaitHorizontalPeriod();
    const platform::Picoseconds start = Now();
    ScrollStep();
    return static_cast<long>((Now() - start + platform::kLinePeriod / 2) / platform::kLinePeriod);
  }
};

TEST_F(Step, KeyStepsAndAutomaticSteps) {
  struct Case {
    std::initializer_list<std::uint8_t> bytes;  // last one is the latest code
    std::uint16_t position;
    std::uint8_t direction;
    std::uint16_t positionAfter;
    std::uint8_t directionAfter;
    bool keyStep;
  };
  const Case cases[] = {
      // Key steps take the held key as the direction.
      {{0xE0, 0x50}, 500, 0x48, 501, 0x50, true},
      {{0xE0, 0x48}, 500, 0x50, 499, 0x48, true},
      {{0x01}, 500, 0x50, 500, 0x01, true},
      {{0xE0, 0x50}, 1200, 0x50, 1200, 0x50, true},  // held at the bound: no turn
      {{0xE0, 0x48}, 1, 0x48, 1, 0x48, true},
      {{0xE0, 0x48}, 0, 0x50, 0, 0x48, true},
      // Automatic steps: released keys, prefixes and other keys.
      {{0xE0, 0xD0}, 500, 0x50, 501, 0x50, false},
      {{0xE0, 0xC8}, 500, 0x48, 499, 0x48, false},
      {{0xE0}, 500, 0x50, 501, 0x50, false},
      {{0x81}, 500, 0x48, 499, 0x48, false},
      {{0x39}, 500, 0x50, 501, 0x50, false},  // Space held
      {{0x39}, 1200, 0x50, 1200, 0x48, false},
      {{0x39}, 2, 0x48, 1, 0x48, false},
      {{0x39}, 1, 0x48, 1, 0x50, false},
      {{0x39}, 0, 0x48, 0, 0x50, false},
      {{0x39}, 500, 0xD0, 500, 0xD0, false},  // a break code stands still
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int{*(c.bytes.end() - 1)} << " at " << c.position << " " << int{c.direction});
    Latch(c.bytes);
    const long lines = RunStep(c.position, c.direction);
    EXPECT_EQ(ScrollPosition, c.positionAfter);
    EXPECT_EQ(ScrollDirection, c.directionAfter);
    EXPECT_EQ(machine_->CrtcRegister(0x08), c.positionAfter % 16);
    EXPECT_EQ(machine_->CrtcRegister(0x0D) | machine_->CrtcRegister(0x0C) << 8,
              c.positionAfter / 16 * 80);
    // 40 horizontal periods, or 200; a step may span a vertical blanking.
    if (c.keyStep) {
      EXPECT_TRUE(lines == 40 || lines == 40 + 49) << lines;
    } else {
      EXPECT_TRUE(lines == 200 || lines == 200 + 49) << lines;
    }
  }
}

TEST_F(Step, ShortFileTurnsAtEveryAutomaticStep) {
  TextCanvas.HighestRow = 25;
  Latch({0xE0, 0xD0});
  ScrollPosition = 0;
  ScrollDirection = 0x50;
  for (int i = 0; i < 6; ++i) {
    ScrollStep();
    EXPECT_EQ(ScrollPosition, 0);
    EXPECT_EQ(ScrollDirection, i % 2 == 0 ? 0x48 : 0x50);
  }
  Latch({0xE0, 0x50});
  ScrollStep();
  EXPECT_EQ(ScrollPosition, 0);
}

// Whole viewings on the virtual clock, in a fresh current directory, with the
// keys scripted at frame times counted from the start of the program.
class Viewing : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(directory_.Entered());
    Names.clear();
    Highest.clear();
  }

  // A file of that many lines, each a row of the canvas.
  static void WriteArt(const std::string& name, int lines) {
    std::ofstream art(name, std::ios::binary);
    for (int line = 1; line <= lines; ++line) {
      art << "\x1b[1;3" << line % 8 << "mrow " << line << "\r\n";
    }
  }
  void At(double frame, const platform::KeyEvent& event) {
    machine_->QueueKey(static_cast<platform::Picoseconds>(frame * platform::kFramePeriod), event);
  }
  void Press(double frame, PcKey key) { At(frame, KeyDown(key)); }
  void Release(double frame, PcKey key) { At(frame, KeyUp(key)); }
  void Esc(double frame) {
    Press(frame, PcKey::Esc);
    Release(frame + 3, PcKey::Esc);
  }

  // Views the named files one after another, fading in between as the main
  // loop does (64 frames).
  static inline std::vector<std::string> Names;
  static inline std::vector<std::uint32_t> Highest;
  static void ViewAll() {
    InitConsole();
    InitCanvas();
    InitViewing();
    for (const std::string& name : Names) {
      if (!Highest.empty()) FadeIn();
      ViewFileName = ShortString{name};
      ViewFile();
      Highest.push_back(TextCanvas.HighestRow);
    }
    EndProgram(0);
  }
  void Run() { ASSERT_EQ(platform::RunOn(machine(), ViewAll), 0); }

  // Positions of the frames in [first, last) by frame number.
  std::vector<std::uint32_t> Positions(std::uint64_t first, std::uint64_t last) const {
    std::vector<std::uint32_t> positions;
    for (const ShownFrame& frame : frames_) {
      if (frame.number >= first && frame.number < last) positions.push_back(frame.Position());
    }
    return positions;
  }
  // Differences between consecutive frames in [first, last).
  std::vector<int> Moves(std::uint64_t first, std::uint64_t last) const {
    const std::vector<std::uint32_t> positions = Positions(first, last);
    std::vector<int> moves;
    for (std::size_t i = 1; i < positions.size(); ++i) {
      moves.push_back(static_cast<int>(positions[i]) - static_cast<int>(positions[i - 1]));
    }
    return moves;
  }
  static bool All(const std::vector<int>& moves, int move) {
    return !moves.empty() &&
           std::all_of(moves.begin(), moves.end(), [move](int m) { return m == move; });
  }
  // The first frame that shows the picture at all (the fade-in has begun).
  std::uint64_t FirstLitFrame(std::uint64_t from = 0) const {
    for (const ShownFrame& frame : frames_) {
      if (frame.number < from || frame.nineDot) continue;
      if (std::any_of(frame.dac.begin(), frame.dac.end(), [](std::uint8_t c) { return c != 0; })) {
        return frame.number;
      }
    }
    return 0;
  }
  void ExpectHandedBack() {
    for (int i = 0; i < 64; ++i) EXPECT_EQ(Dac(i), (std::array<std::uint8_t, 3>{0, 0, 0})) << i;
    const platform::DisplayState display = machine_->Display();
    EXPECT_TRUE(display.nineDot);
    EXPECT_EQ(display.panning, 8);
    EXPECT_EQ(display.startAddress, 0);
    EXPECT_EQ(display.presetRowScan, 0);
    EXPECT_EQ(display.cursorStart, 6);
    EXPECT_EQ(display.cursorEnd, 7);
    EXPECT_EQ(display.cursorLocation, 0);
    EXPECT_EQ(machine_->InterruptMask(), 0);
    EXPECT_EQ(ScrollDirection, 0x01);
    EXPECT_EQ(ConsoleAttr, 0x07);
    EXPECT_EQ(VideoMode, 3);
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(display.textMemory[2 * i] | display.textMemory[2 * i + 1] << 8, 0x0720) << i;
    }
    // Nothing typed during the viewing reached the BIOS.
    EXPECT_EQ(platform::bios::KeysWaiting(*machine_), 0u);
  }

  testsupport::TemporaryCurrentDirectory directory_{"viewing-"};
};

// The fade-out takes frames 0-63, the fade-in 64-127; the loop starts at 128.
TEST_F(Viewing, HoldDownReleaseTurnAtTheEndAndEsc) {
  WriteArt("LONG.ANS", 100);
  Names = {"LONG.ANS"};
  Press(200, PcKey::Down);
  Release(260, PcKey::Down);
  Esc(900);
  Run();
  const std::uint32_t max = (std::min<std::uint32_t>(Highest[0], 200) - 25) * 16;
  ASSERT_GE(max, 1200u);

  // The fade-out of the file screen, then the picture in 8-dot cells fading
  // in at position 0 over 64 frames.
  const std::uint64_t lit = FirstLitFrame();
  EXPECT_GE(lit, 64u);
  EXPECT_LE(lit, 66u);
  EXPECT_EQ(Positions(lit, lit + 62), std::vector<std::uint32_t>(62, 0));

  // On its own the view moves down 2 scan lines a frame, 10 while Down is
  // held, and 2 again after the release.
  EXPECT_TRUE(All(Moves(lit + 66, 199), 2));
  EXPECT_TRUE(All(Moves(202, 259), 10));
  const std::vector<std::uint32_t> atRelease = Positions(262, 263);
  ASSERT_EQ(atRelease.size(), 1u);
  const std::uint64_t top = 262 + (max - atRelease[0]) / 2;
  EXPECT_TRUE(All(Moves(262, top - 2), 2));

  // It rests at the end for one step and swings back up.
  const std::vector<std::uint32_t> around = Positions(top - 4, top + 4);
  EXPECT_EQ(*std::max_element(around.begin(), around.end()), max);
  EXPECT_TRUE(All(Moves(top + 4, 899), -2));

  // Esc: the view stops where it stood and fades out there.
  const std::vector<std::uint32_t> atEsc = Positions(902, 903);
  ASSERT_EQ(atEsc.size(), 1u);
  const std::vector<std::uint32_t> fading = Positions(902, 960);
  EXPECT_EQ(fading, std::vector<std::uint32_t>(fading.size(), atEsc[0]));
  ExpectHandedBack();
}

TEST_F(Viewing, FileOfTwentyFiveRowsNeverMoves) {
  WriteArt("SHORT.ANS", 20);
  Names = {"SHORT.ANS"};
  Press(150, PcKey::Down);
  Release(200, PcKey::Down);
  Press(220, PcKey::Up);
  Release(260, PcKey::Up);
  Esc(300);
  Run();
  ASSERT_LE(Highest[0], 25u);
  for (const ShownFrame& frame : frames_) EXPECT_EQ(frame.Position(), 0u);
  ExpectHandedBack();
}

TEST_F(Viewing, BackUpTheViewStopsAtOneNotZero) {
  WriteArt("ART.ANS", 30);  // a bound of about 80
  Names = {"ART.ANS"};
  Press(200, PcKey::Up);  // held: down to 1, then no further
  Release(300, PcKey::Up);
  Esc(600);
  Run();
  const std::uint32_t max = (Highest[0] - 25) * 16;
  const std::vector<std::uint32_t> held = Positions(215, 300);
  EXPECT_THAT(held, ::testing::Each(1u));
  // Released, the swing goes on between 1 and the bound.
  const std::vector<std::uint32_t> swing = Positions(300, 600);
  EXPECT_EQ(*std::min_element(swing.begin(), swing.end()), 1u);
  EXPECT_EQ(*std::max_element(swing.begin(), swing.end()), max);
  const std::vector<std::uint32_t> loop = Positions(140, 600);
  EXPECT_EQ(std::count(loop.begin(), loop.end(), 0u), 0);
  ExpectHandedBack();
}

TEST_F(Viewing, DownHeldAtTheBoundNeitherMovesNorTurns) {
  WriteArt("ART.ANS", 60);
  Names = {"ART.ANS"};
  Press(140, PcKey::Down);
  Release(300, PcKey::Down);
  Esc(400);
  Run();
  const std::uint32_t max = (Highest[0] - 25) * 16;
  const std::vector<std::uint32_t> held = Positions(200, 301);
  EXPECT_THAT(held, ::testing::Each(max));
  // After the release one automatic step turns without moving (half a
  // frame), then each step moves up.
  EXPECT_EQ(Positions(301, 304), (std::vector<std::uint32_t>{max, max - 2, max - 4}));
  EXPECT_TRUE(All(Moves(303, 399), -2));
}

TEST_F(Viewing, ALongFileLeavesNoBoundForAShortOne) {
  WriteArt("LONG.ANS", 250);
  WriteArt("SHORT.ANS", 20);
  Names = {"LONG.ANS", "SHORT.ANS"};
  Press(150, PcKey::Down);  // the long one, held down to the end
  Esc(500);
  Release(520, PcKey::Down);
  Press(1000, PcKey::Down);  // the short one, from frame 757 on
  Release(1100, PcKey::Down);
  Esc(1200);
  Run();
  ASSERT_EQ(Highest.size(), 2u);
  const std::vector<std::uint32_t> first = Positions(130, 500);
  EXPECT_EQ(*std::max_element(first.begin(), first.end()), 2800u);
  const std::uint64_t lit = FirstLitFrame(600);
  ASSERT_GT(lit, 600u);
  for (const std::uint32_t position : Positions(lit, 1200)) EXPECT_EQ(position, 0u);
  ExpectHandedBack();
}

// Down held with auto-repeats, released at every phase of a frame: alone, or
// right after a repeat, as a terminal read that holds both hands them over.
// Released, the view must always swing on.
TEST_F(Viewing, AReleaseAtAnyPhaseOfAFrameLetsTheViewSwingOn) {
  WriteArt("LONG.ANS", 150);
  constexpr int kPhases = 64;
  constexpr double kRelease = 300;
  int frozen = 0;
  for (int phase = 0; phase < kPhases; ++phase) {
    for (const bool afterRepeat : {false, true}) {
      Build(true);
      Names = {"LONG.ANS"};
      Highest.clear();
      const double release = kRelease + static_cast<double>(phase) / kPhases;
      Press(200, PcKey::Down);
      const double repeatEvery =
          0.040 / (static_cast<double>(platform::kFramePeriod) / platform::kPicosecondsPerSecond);
      for (double at = 200 + 16.5 * repeatEvery; at < release; at += repeatEvery) {
        Press(at, PcKey::Down);
      }
      if (afterRepeat) Press(release, PcKey::Down);
      Release(release, PcKey::Down);
      Esc(kRelease + 100);
      Run();
      const auto from = static_cast<std::uint64_t>(kRelease) + 10;
      if (!All(Moves(from, from + 60), 2)) ++frozen;
    }
  }
  EXPECT_EQ(frozen, 0) << "of " << 2 * kPhases;
}

}  // namespace
}  // namespace viewer
