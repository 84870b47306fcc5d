// The whole viewer, scripted: file screen, browsing, the prompt, viewing and
// the way out, on the virtual clock.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "tests/viewer/program_fixture.h"

namespace viewer {
namespace {

using platform::PcKey;
using platform::Pressed;
using platform::TypedLine;
using platform::TypedText;

const std::string kCredits = "\xF9 DAdODezi coded by Did <RIrI> \xF9";
const std::string kPrompt = "Enter the name of the ANSi to view: ";

void ExpectFileScreen(const Screen& screen) {
  EXPECT_EQ(screen.Row(1).substr(0, 21), "DAdODezi Version 0.5\xE1");
  EXPECT_EQ(screen.Row(14).substr(50, 5), "Press");
  EXPECT_EQ(screen.Row(25), std::string(79, '\xCD') + " ");
  EXPECT_EQ(screen.Attr(1, 25), 0x0C);
  EXPECT_FALSE(screen.cursorShown);
}

void ExpectCreditsEnd(const Screen& screen) {
  EXPECT_EQ(screen.Row(1), kCredits + std::string(80 - kCredits.size(), ' '));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(screen.Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(screen.Attr(1, 1), 0x09);
  EXPECT_EQ(screen.Attr(2, 1), 0x01);
  EXPECT_EQ(screen.Attr(40, 1), 0x0B);
  EXPECT_EQ(screen.Attr(1, 25), 0x0B);
  EXPECT_EQ(screen.cursorRow, 2);
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_TRUE(screen.cursorShown);
}

// The frames of viewing number `viewing` (from 1).
std::vector<FrameRecord> ViewingFrames(const std::vector<FrameRecord>& frames, int viewing) {
  std::vector<FrameRecord> out;
  int seen = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].viewFrame == 1) ++seen;
    if (seen == viewing && frames[i].viewFrame > 0) out.push_back(frames[i]);
  }
  return out;
}

TEST_F(ProgramTest, NewUsersSessionFromStartToCredits) {
  WriteRows("TALL.ANS", 200);
  WriteFile("SHORT.ANS", "hi\r\n");
  OpenByName("tall.ans");  // browse: Enter; prompt: the name in small letters
  // Viewing: swing down alone, hold Down to the end, release, the turn, Esc.
  AtViewFrame(100, {platform::KeyDown(PcKey::Down)});
  AtViewFrame(400, {platform::KeyUp(PcKey::Down)});
  // Typed while viewing: ignored by the scroll, and never reaches the prompt.
  AtViewFrame(450, TypedText("qz"));
  EndViewingAt(500);
  AtKeyWait(Pressed(PcKey::Enter));  // the file screen again
  AtKeyWait(TypedLine("NOPE"));
  AtKeyWait(Pressed(PcKey::Esc));  // the file screen after the message: the end

  EXPECT_EQ(Run(), 0);
  ExpectCreditsEnd(finalScreen);

  const auto& waits = presenter.atKeyWaits;
  ASSERT_GE(waits.size(), 4u);
  ExpectFileScreen(waits[0]);
  EXPECT_EQ(waits[0].Row(15).substr(0, 12), "SHORT.ANS\xFA\xFA\xFA");
  EXPECT_EQ(waits[0].Attr(1, 15), 0x0B);
  EXPECT_EQ(waits[1].Row(25).substr(0, 36), kPrompt);
  EXPECT_EQ(waits[1].Attr(1, 25), 0x09);
  EXPECT_TRUE(waits[1].cursorShown);
  EXPECT_EQ(waits[1].cursorColumn, 37);
  EXPECT_EQ(presenter.viewings, 1);
  // Keys typed during the viewing never came out of the BIOS buffer.
  EXPECT_GT(FramesShowing("NOPE does not exist!"), 0);
  EXPECT_EQ(FramesShowing("QZ"), 0);
  EXPECT_EQ(FramesShowing("qz"), 0);

  const std::vector<FrameRecord> view = ViewingFrames(presenter.frames, 1);
  ASSERT_GT(view.size(), 560u);
  auto at = [&](int viewFrame) { return view[viewFrame - 1].scrollPosition; };
  // Faded in at the top, under a dark palette first.
  EXPECT_TRUE(view[0].dark);
  for (int f = 1; f <= 64; ++f) EXPECT_EQ(at(f), 0) << f;
  // Alone it moves down one line per 200 horizontal periods, and a frame has
  // 400 of them (one per visible line): 400 x 30 / 200 lines in 30 frames.
  EXPECT_NEAR(at(98) - at(68), 400 * 30 / 200, 1);
  // Held, one line per 40 periods, until the bound of (200 - 25) x 16.
  EXPECT_NEAR(at(130) - at(110), 400 * 20 / 40, 1);
  const int highest = std::max_element(view.begin(), view.end(), [](auto& a, auto& b) {
                        return a.scrollPosition < b.scrollPosition;
                      })->scrollPosition;
  EXPECT_EQ(highest, 2800);
  EXPECT_EQ(at(395), 2800);  // held at the end: no move, no turn
  // Released: it turns at the end and swings back up, slowly.
  EXPECT_NEAR(at(405) - at(495), 400 * 90 / 200, 1);
  // Esc: faded out where it stood, back to 9-dot cells.
  const int stop = at(static_cast<int>(view.size()));
  EXPECT_NEAR(stop, at(500), 3);
  EXPECT_TRUE(view.back().dark);
}

// Named on the command line: the picture in place of the first file screen,
// in the colours the screen had; Esc brings the file screen.
TEST_F(ProgramTest, AStartFileIsShownFirstAndEscBringsTheFileScreen) {
  WriteRows("ART.ANS", 60);
  platform::dos::SetStartFile("ART.ANS");
  EndViewingAt(200);
  AtKeyWait(Pressed(PcKey::Esc));
  EXPECT_EQ(Run(), 0);
  ExpectCreditsEnd(finalScreen);
  EXPECT_EQ(presenter.viewings, 1);
  const auto firstView = std::find_if(presenter.frames.begin(), presenter.frames.end(),
                                      [](const FrameRecord& f) { return f.viewFrame == 1; });
  ASSERT_NE(firstView, presenter.frames.end());
  for (auto f = presenter.frames.begin(); f != firstView; ++f)
    EXPECT_EQ(f->row25.find('\xCD'), std::string::npos) << "a file screen before the picture";
  const std::vector<FrameRecord> view = ViewingFrames(presenter.frames, 1);
  ASSERT_GT(view.size(), 100u);
  EXPECT_TRUE(view[0].dark);
  EXPECT_FALSE(view[100].dark) << "faded in to the palette of the start";
  ASSERT_EQ(presenter.atKeyWaits.size(), 1u);
  ExpectFileScreen(presenter.atKeyWaits[0]);
}

// A start file gone by the time the viewer looks: the file screen as usual.
TEST_F(ProgramTest, AStartFileThatIsGoneLeavesTheFileScreen) {
  platform::dos::SetStartFile("GONE.ANS");
  AtKeyWait(Pressed(PcKey::Esc));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(presenter.viewings, 0);
  ASSERT_EQ(presenter.atKeyWaits.size(), 1u);
  ExpectFileScreen(presenter.atKeyWaits[0]);
}

TEST_F(ProgramTest, EscAtThePromptAndTheSentinelTypedByHandGoBackQuietly) {
  WriteFile("A.ANS", "a");
  AtKeyWait(Pressed(PcKey::Enter));
  AtKeyWait(Pressed(PcKey::Esc));
  AtKeyWait(Pressed(PcKey::Enter));
  AtKeyWait(TypedLine("escapE\xF5"));  // F5h through the Alt-number method
  AtKeyWait(Pressed(PcKey::Enter));
  AtKeyWait(TypedLine("ESCAPE\xF5"));  // any other text is a name
  AtKeyWait(Pressed(PcKey::Esc));
  EXPECT_EQ(Run(), 0);
  ExpectCreditsEnd(finalScreen);
  EXPECT_EQ(FramesShowing("does not exist!"), FramesShowing("ESCAPE\xF5 does not exist!"));
  EXPECT_GT(FramesShowing("ESCAPE\xF5 does not exist!"), 0);
  EXPECT_EQ(presenter.viewings, 0);
  // Each way back shows the file screen again, browsing from the top.
  ASSERT_EQ(presenter.atKeyWaits.size(), 7u);
  for (std::size_t i : {0u, 2u, 4u, 6u}) ExpectFileScreen(presenter.atKeyWaits[i]);
}

TEST_F(ProgramTest, MissingAndUnusableNamesShowTheMessageForOneSecond) {
  std::filesystem::create_directory("ART");
  ASSERT_EQ(::mkfifo("PIPE.ANS", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "ZERO.ANS");
  WriteFile("REAL.ANS", "x");
  const std::pair<std::string, std::string> names[] = {
      {"foo.ans", "FOO.ANS"},
      {"", ""},
      {" ", " "},
      {"art", "ART"},
      {"pipe.ans", "PIPE.ANS"},
      {"zero.ans", "ZERO.ANS"},
      {"*.ans", "*.ANS"},
      {"real.ans/x", "REAL.ANS/X"},  // unreadable for root too: nothing lies inside a file
  };
  for (const auto& [typed, shown] : names) OpenByName(typed);
  AtKeyWait(Pressed(PcKey::Esc));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(presenter.viewings, 0);
  for (const auto& [typed, shown] : names) {
    SCOPED_TRACE(typed);
    const std::string message = shown + " does not exist!";
    int frames = 0;
    for (const FrameRecord& f : presenter.frames)
      frames += f.row25.compare(0, message.size(), message) == 0 &&
                f.row25.find_first_not_of(' ', message.size()) == std::string::npos;
    // 1000 ms at 70.09 frames a second.
    EXPECT_NEAR(frames, 70, 2);
  }
}

TEST_F(ProgramTest, BrowsingAHundredEntries) {
  for (int i = 1; i <= 100; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.ANS", i);
    WriteFile(name, "");
  }
  // Each key is read at a key wait of its own, so each capture shows the
  // window the key before left.
  const std::vector<std::vector<platform::KeyEvent>> keys = {
      Pressed(PcKey::PageDown),    Pressed(PcKey::End),         Pressed(PcKey::Home),
      {platform::CtrlLetter('B')}, Pressed(PcKey::Up),          TypedText("x"),
      Pressed(PcKey::Left),        {platform::CtrlLetter('F')}, Pressed(PcKey::PageDown),
      Pressed(PcKey::Down),        Pressed(PcKey::PageUp),      Pressed(PcKey::Esc)};
  for (const auto& k : keys) AtKeyWait(k);
  EXPECT_EQ(Run(), 0);
  const int expectedTop[] = {1, 23, 78, 1, 2, 1, 1, 1, 78, 91, 91, 69};
  const auto& waits = presenter.atKeyWaits;
  ASSERT_GE(waits.size(), std::size(expectedTop));
  for (std::size_t i = 0; i < std::size(expectedTop); ++i) {
    char first[16];
    std::snprintf(first, sizeof first, "F%03d.ANS", expectedTop[i]);
    EXPECT_EQ(waits[i].Row(15).substr(0, 8), first) << "key wait " << i;
  }
  EXPECT_EQ(waits[10].Row(24).substr(0, 8), "F100.ANS");
}

TEST_F(ProgramTest, AHugeDirectoryListsItsFirst800) {
  for (int i = 0; i < 3000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.ANS", i);
    WriteFile(name, "");
  }
  AtKeyWait(Pressed(PcKey::End));
  for (int i = 0; i < 3; ++i) AtKeyWait(Pressed(PcKey::PageDown));
  AtKeyWait(Pressed(PcKey::Esc));
  EXPECT_EQ(Run(), 0);
  ASSERT_GE(presenter.atKeyWaits.size(), 5u);
  EXPECT_EQ(presenter.atKeyWaits[4].Row(15).substr(0, 9), "F0790.ANS");
  EXPECT_EQ(presenter.atKeyWaits[4].Row(24).substr(0, 9), "F0799.ANS");
}

TEST_F(ProgramTest, AHugeBinaryFileIsViewedAndANonUtf8NameOpens) {
  std::string noise(20 * 1024 * 1024, '\0');
  std::uint32_t seed = 12345;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  WriteFile("NOISE.BIN", noise);
  WriteRows("caf\xE9.ans", 30);  // a host name that is not UTF-8
  OpenByName("noise.bin");
  EndViewingAt(200);
  OpenByName("caf\xE9.ans");
  EndViewingAt(150);
  AtKeyWait(Pressed(PcKey::Esc));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(presenter.viewings, 2);
  const auto& waits = presenter.atKeyWaits;
  ASSERT_GE(waits.size(), 3u);
  // The odd name is listed as its bytes' glyphs (E9h is a theta).
  EXPECT_EQ(waits[0].Row(15).substr(0, 9), "NOISE.BIN");
  EXPECT_EQ(waits[0].Row(16).substr(0, 8), "caf\xE9.ans");
}

}  // namespace
}  // namespace viewer
