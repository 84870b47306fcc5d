// The text console on the virtual clock: the line editor, print zones,
// scrolling, the clock and the tone queue.
#include "appgen/console.h"

#include "platform/bios/bios.h"
#include "platform/pc/pc.h"
#include "platform/pc/time.h"
#include "tests/appgen/generator_fixture.h"

namespace appgen {
namespace {

using platform::KeyDown;
using platform::KeyEvent;
using platform::PcKey;

// The entries handed to Run capture nothing, so results leave the program under test through
// globals, checked once Run has returned.
std::string Answer;  // what the program under test read

std::vector<KeyEvent> Keys(const std::string& text) {
  return platform::TypedText(text);
}

// Input starts at row 5, column 2, so column 1 stays blank and the expected rows begin with a
// space.
void ReadOneAnswer() {
  StartConsole();
  ClearScreen();
  Locate(5, 2);
  Answer = ReadAnswer("");
  StopProgram();
}

using Console = GeneratorRun;

TEST_F(Console, LineEditorKeys) {
  struct Case {
    const char* name;
    std::vector<std::vector<KeyEvent>> pieces;
    std::string answer;
    std::string row5;  // from column 1
  };
  auto key = [](PcKey k) { return std::vector<KeyEvent>{KeyDown(k)}; };
  // Trailing blanks in row5 prove that erased characters left the screen too. In the second case
  // abcd loses d to Backspace and c to Left, then x lands in column 4, with columns 5 and 6 blank.
  const std::vector<Case> cases = {
      {"backspace on empty", {key(PcKey::Backspace), Keys("ab")}, "ab", " ab "},
      {"backspace and left",
       {Keys("abcd"), key(PcKey::Backspace), key(PcKey::Left), Keys("x")},
       "abx",
       " abx  "},
      {"esc erases all", {Keys("hello"), key(PcKey::Esc), Keys("ok")}, "ok", " ok     "},
      {"other keys ignored",
       {Keys("a"),
        key(PcKey::F1),
        key(PcKey::Up),
        key(PcKey::Tab),
        {platform::CtrlLetter('A')},
        Keys("b")},
       "ab",
       " ab "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewScript();
    // The pieces become one group with Enter last, since each TypeKeys group waits for a key wait
    // of its own.
    std::vector<KeyEvent> all;
    for (const auto& piece : c.pieces) all.insert(all.end(), piece.begin(), piece.end());
    all.push_back(KeyDown(PcKey::Enter));
    TypeKeys(all);
    ASSERT_EQ(Run(ReadOneAnswer), 0);
    EXPECT_EQ(Answer, c.answer);
    EXPECT_EQ(last_.Row(5).substr(0, c.row5.size()), c.row5);
    EXPECT_EQ(last_.cursorRow, 6);
  }
}

// 259 characters: 255 kept and shown, wrapping from column 80 to column 1;
// erasing steps back over the row end.
TEST_F(Console, LongLinesWrapAndEraseAcrossRows) {
  TypeKeys(Line(std::string(254, 'a') + "bcdef"));
  ASSERT_EQ(Run(ReadOneAnswer), 0);
  EXPECT_EQ(Answer, std::string(254, 'a') + "b");
  // From column 2, row 5 takes 79 characters and rows 6 and 7 take 80 each, which makes 239; row 8
  // gets the other 15 a's and the b, 255 in all.
  EXPECT_EQ(last_.Row(5), std::string(" ").append(79, 'a'));
  EXPECT_EQ(last_.Row(8), std::string(15, 'a') + "b" + std::string(64, ' '));

  NewScript();
  // 79 z's fill row 5 and the 80th wraps to row 6. The first Backspace clears row 6, the second
  // column 80 of row 5, so 78 remain.
  std::vector<KeyEvent> keys = Keys(std::string(80, 'z'));
  for (int i = 0; i < 2; ++i) keys.push_back(KeyDown(PcKey::Backspace));
  keys.push_back(KeyDown(PcKey::Enter));
  TypeKeys(keys);
  ASSERT_EQ(Run(ReadOneAnswer), 0);
  EXPECT_EQ(Answer, std::string(78, 'z'));
  EXPECT_EQ(last_.Row(5), std::string(" ").append(78, 'z') + " ");
  EXPECT_EQ(last_.Row(6), std::string(80, ' '));
}

struct Place {
  int row, column;
};
Place After;

TEST_F(Console, PrintZonesAndNewLines) {
  struct Case {
    int column;
    Place after;
  };
  // Zones start at columns 1, 15, 29, 43 and 57. Column 19 lies in the zone from 15, so it moves
  // to 29; from 57 on the next start would be 71, and the cursor goes to a new line instead.
  for (const auto& [column, after] :
       {Case{1, {3, 15}}, Case{11, {3, 15}}, Case{15, {3, 29}}, Case{19, {3, 29}},
        Case{35, {3, 43}}, Case{56, {3, 57}}, Case{57, {4, 1}}, Case{60, {4, 1}}}) {
    // Static, so that the lambda can read it without a capture.
    static int start;
    start = column;
    ASSERT_EQ(Run([] {
                StartConsole();
                Locate(3, start);
                NextZone();
                After = {CursorRow, CursorColumn};
                platform::ExitProgram(0);
              }),
              0);
    EXPECT_EQ(After.row, after.row) << column;
    EXPECT_EQ(After.column, after.column) << column;
  }
}

TEST_F(Console, ScrollingStaysInsideRows1To24) {
  // Rows 1 to 25 start as A to Y. Each of the two scrolls moves rows 2 to 24 up by one: A and B
  // are lost, C reaches row 1 and the stars end in row 22, while Y stays in row 25.
  ASSERT_EQ(Run([] {
              StartConsole();
              SetColour(7, 0);
              ClearScreen();
              for (int row = 1; row <= 25; ++row) {
                Locate(row, 1);
                PrintText(std::string(1, static_cast<char>('A' + row - 1)));
              }
              SetColour(30, 1);  // blinking yellow on blue
              Locate(24, 1);
              PrintText(std::string(80, '*'));  // the 80th character scrolls
              NewLine();                        // on row 24 again: scrolls again
              PrintText("end");
              platform::ExitProgram(0);
            }),
            0);
  EXPECT_EQ(last_.Row(1).substr(0, 1), "C");
  EXPECT_EQ(last_.Row(22), std::string(80, '*'));
  EXPECT_EQ(last_.Row(23), std::string(80, ' '));
  // Rows scrolled in take the current colour: 30 is blink (0x80) plus yellow (0x0E), and
  // background 1 adds 0x10, giving 0x9E.
  EXPECT_EQ(last_.Attr(23, 1), 0x9E);
  EXPECT_EQ(last_.Row(24).substr(0, 4), "end ");
  EXPECT_EQ(last_.Row(25).substr(0, 2), "Y ");
  EXPECT_EQ(last_.Attr(25, 1), 7);
  EXPECT_EQ(last_.cursorRow, 24);
  EXPECT_EQ(last_.cursorColumn, 4);
}

std::uint32_t TicksSeen;
platform::Picoseconds QueueReturned;

TEST_F(Console, DelayOfOneIsEighteenTicksWithOrWithoutTones) {
  // The tone of 40 ticks outlasts the delay, so the second round counts ticks while a tone is
  // still playing.
  for (bool withTones : {false, true}) {
    static bool tones;
    tones = withTones;
    ASSERT_EQ(Run([] {
                StartConsole();
                if (tones) QueueTone(440, 40);
                const std::uint32_t before = platform::bios::TimerTicks();
                Delay(1);
                TicksSeen = platform::bios::TimerTicks() - before;
                QuietTones();
                platform::ExitProgram(0);
              }),
              0);
    EXPECT_EQ(TicksSeen, 18u) << withTones;
  }
}

// A tone that ends between two BIOS ticks leaves the clock the part of a
// tick already counted: Delay 1 right after a half-tick tone, begun just
// after a tick, ends 18 ticks on (0.988 s), not 18.5.
platform::Picoseconds DelayStarted;
platform::Picoseconds DelayEnded;

TEST_F(Console, DelayKeepsItsTicksWhenTheQueueRunsDryBetweenThem) {
  ASSERT_EQ(Run([] {
              StartConsole();
              Delay(0.1);
              QueueTone(440, 0.5);
              DelayStarted = platform::Machine::Current().Now();
              Delay(1);
              DelayEnded = platform::Machine::Current().Now();
              StopProgram();
            }),
            0);
  const platform::Picoseconds tick =
      platform::kPicosecondsPerSecond * 65536 / platform::kTimerInputHz;
  EXPECT_GE(DelayEnded - DelayStarted, 17 * tick);
  // Half a tick is about 27 ms, so 2 ms of slack still tells 18 ticks from 18.5.
  EXPECT_LE(DelayEnded - DelayStarted, 18 * tick + 2 * platform::kPicosecondsPerMillisecond);
}

// With 32 tones waiting, the 33rd waits until the playing one ends; the
// stop right after waits for all 34 to play.
TEST_F(Console, FullQueueWaitsForTheNextToneAndStopForTheLast) {
  ASSERT_EQ(Run([] {
              StartConsole();
              for (int i = 0; i < 34; ++i) QueueTone(100 + i, 1);
              QueueReturned = platform::Machine::Current().Now();
              StopProgram();
            }),
            0);
  // 34 tone starts and the final silence. The assert ends the test before the indexing below could
  // run past a shorter timeline.
  ASSERT_EQ(speaker_.size(), 35u);
  // Entry 1 is the start of the second tone, the moment the first ends and frees a place for the
  // last.
  EXPECT_GE(QueueReturned, speaker_[1].when);
  EXPECT_LT(QueueReturned, speaker_[1].when + 2 * platform::kPicosecondsPerMillisecond);
  EXPECT_EQ(speaker_.back().frequencyHz, 0u);
  const platform::Picoseconds tick =
      platform::kPicosecondsPerSecond * 65536 / platform::kTimerInputHz;
  // Each tone lasts one tick, so first start to silence is 34 ticks, within 100 microseconds.
  EXPECT_NEAR(static_cast<double>(speaker_.back().when - speaker_[0].when),
              static_cast<double>(34 * tick), 100e6);  // port writes
  EXPECT_GE(endTime_, speaker_.back().when);
}

TEST_F(Console, OutOfRangeArgumentsAreError5) {
  struct Case {
    platform::ProgramEntry entry;
    const char* line;
  };
  for (const auto& [entry, line] :
       {Case{[] { StartConsole(), SetColour(32, 0); }, "Error 5 in line 100"},
        Case{[] { StartConsole(), Locate(26, 1); }, "Error 5 in line 110"},
        Case{[] { StartConsole(), QueueTone(36, 1); }, "Error 5 in line 120"}}) {
    ASSERT_EQ(Run(entry), 5) << line;
    // The message ends with a new line, so it stands in the row above the cursor.
    EXPECT_NE(last_.Row(last_.cursorRow - 1).find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace appgen
