// The whole generator on the virtual clock with scripted typing.
#include <cstdlib>
#include <filesystem>

#include "appgen/application.h"
#include "appgen/closing.h"
#include "appgen/console.h"
#include "appgen/interview.h"
#include "appgen/program.h"
#include "platform/pc/time.h"
#include "tests/appgen/generator_fixture.h"
#include "tests/support/file_size_limit.h"

namespace appgen {
namespace {

namespace fs = std::filesystem;
using platform::Picoseconds;

constexpr Picoseconds kStep = platform::kPicosecondsPerSecond * 2048 / platform::kTimerInputHz;

std::string FileOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A one-letter handle, every other answer empty, accepted.
const std::vector<std::string> kEmptyAnswers = {"x", "", "", "", "", "", "", "", "", ""};

TEST_F(GeneratorRun, WholeRunWritesTheAnswersAsTyped) {
  Type({"  Zed, the quiet one", "\"Zero, Cool\" ignored", "Bob  ", "I like ANSI", "",
        "  lots ,of it", "draw", "\"code, and more", "", "n", "a, b, c"});
  ASSERT_EQ(Run(GeneratorProgram), 0);
  EXPECT_EQ(Slurp("RIRI.APP"),
            FileOf({"My Alias Is: Zed ", "The Alias I Will Use In RIrI Is: Zero, Cool", " ",
                    "My real first name is 'Bob  ' What A LAME NAME!@#", " ",
                    "Speaking of lame, this is why I want to join RIrI:", "     I like ANSI",
                    "     ", "     lots ", " ",
                    "Here's what I can do for RIRI.  I can do this because I sUCK%@%^@",
                    "     draw", "     code, and more", "     ", " ",
                    "Well I guess thats it. Please let me be in RIrI!@ I'm lame enough, I "
                    "swear!"}));

  // The interview screen as the confirmation waits.
  ASSERT_GE(atKeyWaits_.size(), 10u);
  const Screen& asked = atKeyWaits_[9];
  struct RowCase {
    int row, column;
    std::string text;
    std::uint8_t attribute;
  };
  for (const auto& [row, column, text, attribute] : {
           RowCase{1, 1, "The RIrI Application Generator@##%&", 10},
           RowCase{2, 1, "Coded By Vazadir!", 2},
           RowCase{4, 1, "What Is Your Handle?", 13},
           RowCase{5, 1, "[", 5},
           RowCase{5, 2, "  Zed, the quiet one", 3},
           RowCase{5, 22, ".", 5},
           RowCase{
               7, 1,
               "What Handle Do You Wish To Use In RIrI?  (This Must Be Different From Your      ",
               13},
           RowCase{8, 1, "Regular Handle)", 13},
           RowCase{9, 2, "\"Zero, Cool\" ignored", 3},
           RowCase{11, 1, "What Is Your First Name?" + std::string(48, ' '), 13},
           RowCase{12, 2, "Bob  ", 3},
           RowCase{14, 1, "Tell Us Why You Want To Be In RIrI. You Get 3 Lines", 13},
           RowCase{16, 1, "[....", 5},
           RowCase{19, 1, " ", 7},
           RowCase{19, 2, "Now Tell Us What You Can Do For RIRI. ANSI? VGA? RIP?", 13},
           RowCase{22, 1, std::string("[").append(76, '.') + "]", 5},
           RowCase{24, 1, "Is there anything wrong with this?! (y/N): ", 9},
       }) {
    EXPECT_EQ(asked.Row(row).substr(column - 1, text.size()), text) << row;
    for (std::size_t i = 0; i < text.size(); ++i) {
      EXPECT_EQ(asked.Attr(row, column + static_cast<int>(i)), attribute) << row << ":" << i;
    }
  }
  EXPECT_EQ(asked.cursorRow, 24);
  EXPECT_EQ(asked.cursorColumn, 44);

  // The delivery text under the writing line, the prompt on row 14.
  const Screen& delivery = atKeyWaits_.back();
  EXPECT_EQ(delivery.Row(1).substr(0, 48), "Now Writing Your Application To RIRI.APP........");
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(delivery.Attr(1, 40 + n), n + 1);
  EXPECT_EQ(delivery.Row(3).substr(0, 20), "     Thanks for appl");
  EXPECT_EQ(delivery.Attr(3, 6), 4);
  EXPECT_EQ(delivery.Row(12).substr(0, 22), "3)  GIVE IT TO ZUVORO!");
  EXPECT_EQ(delivery.Row(14).substr(0, 23), "Press Enter To Contiue!");
  EXPECT_EQ(delivery.Attr(14, 1), 10);
  EXPECT_EQ(delivery.cursorColumn, 24);

  // The last screen: the logo black on black, the white caption, the cursor below.
  for (int row = 1; row <= 9; ++row) {
    EXPECT_EQ(last_.Row(row).substr(0, Logo[row - 1].size()), Logo[row - 1]);
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(last_.Attr(row, column), 0);
  }
  EXPECT_EQ(last_.Row(10), "     Dezora   Ansi          People        '95" + std::string(35, ' '));
  for (int column : {6, 15, 29, 43}) EXPECT_EQ(last_.Attr(10, column), 15);
  EXPECT_EQ(last_.cursorRow, 11);
  EXPECT_EQ(last_.cursorColumn, 1);
}

TEST_F(GeneratorRun, TheLogoSpellsRiriWithinItsBounds) {
  const std::string fillers = "dwem";
  for (const std::string& row : Logo) {
    EXPECT_LE(row.size(), 59u);
    EXPECT_NE(row.back(), ' ');
    EXPECT_EQ(row.find_first_not_of(" dwem"), std::string::npos);
    // The letters keep their order from left to right.
    std::size_t last = 0;
    for (char filler : fillers) {
      const std::size_t at = row.find(filler);
      ASSERT_NE(at, std::string::npos) << row;
      EXPECT_GE(at, last);
      last = row.rfind(filler);
    }
  }
}

// Equal handles twice, then ones that differ only in case; two empty
// handles are equal too.
TEST_F(GeneratorRun, EqualHandlesAreRefusedUntilTheyDiffer) {
  struct Case {
    std::vector<std::string> handles;
    std::string fileStart;
  };
  for (const auto& [handles, fileStart] :
       {Case{{"Ann", "Ann", "Ann", "ann"},
             "My Alias Is: Ann \r\nThe Alias I Will Use In RIrI Is: ann\r\n"},
        Case{{"", "", "", " x"}, "My Alias Is:  \r\nThe Alias I Will Use In RIrI Is: x\r\n"}}) {
    SCOPED_TRACE(handles.back());
    NewScript();
    Type(handles);
    Type({"", "", "", "", "", "", "", "", ""});
    ASSERT_EQ(Run(GeneratorProgram), 0);
    EXPECT_EQ(Slurp("RIRI.APP").substr(0, fileStart.size()), fileStart);

    const Screen& complaint = atKeyWaits_[3];  // the second repeat
    EXPECT_EQ(complaint.Row(11).substr(0, 71),
              "I SAID YOUR RIRI HANDLE MUST BE DIFFERENT FROM YOUR REGULAR HANDLE!!$%@");
    EXPECT_EQ(complaint.Attr(11, 1), 12);
    EXPECT_EQ(complaint.Row(12).substr(0, 4), "[...");
    EXPECT_EQ(complaint.Attr(12, 1), 4);
    EXPECT_EQ(complaint.Row(13), std::string(80, ' '));
    EXPECT_EQ(complaint.cursorRow, 12);
    EXPECT_EQ(complaint.cursorColumn, 2);

    const Screen& firstName = atKeyWaits_[4];
    EXPECT_EQ(firstName.Row(11), "What Is Your First Name?" + std::string(56, ' '));
    EXPECT_EQ(firstName.Attr(11, 60), 13);
    EXPECT_EQ(firstName.Row(12).substr(0, 4), "[...");
    EXPECT_EQ(firstName.Attr(12, 1), 5);
    fs::remove("RIRI.APP");
  }
}

TEST_F(GeneratorRun, UnrecognisedConfirmationAsksAgainAndYesStartsOver) {
  Type({"old", "older", "", "", "", "", "", "", "", "?", "yes",
        "new", "newer", "", "", "", "", "", "", "", "",  ""});
  ASSERT_EQ(Run(GeneratorProgram), 0);
  const std::string handles = "My Alias Is: new \r\nThe Alias I Will Use In RIrI Is: newer\r\n";
  EXPECT_EQ(Slurp("RIRI.APP").substr(0, handles.size()), handles);

  const Screen& again = atKeyWaits_[10];
  EXPECT_EQ(again.Row(23).substr(0, 44), "Is there anything wrong with this?! (y/N): ?");
  EXPECT_EQ(again.Row(24).substr(0, 43), "Is there anything wrong with this?! (y/N): ");
  EXPECT_EQ(again.Row(21).substr(0, 4), "[...");  // the skills boxes moved up one row

  const Screen& restarted = atKeyWaits_[11];
  EXPECT_EQ(restarted.Row(1).substr(0, 35), "The RIrI Application Generator@##%&");
  EXPECT_EQ(restarted.Row(5), std::string("[").append(76, '.') + "]  ");
  EXPECT_EQ(restarted.Row(24), std::string(80, ' '));
}

// Eight rising one-second tones while the dots appear, 96 falling one-tick
// tones after Enter, the last ones under the fade, and the program ending
// with the fade, after the last tone.
TEST_F(GeneratorRun, SpeakerPlaysTheRisingAndFallingTones) {
  Type(kEmptyAnswers);
  Type({""});
  ASSERT_EQ(Run(GeneratorProgram), 0);
  struct Sounded {
    std::uint32_t hz;
    Picoseconds length;
  };
  std::vector<Sounded> tones;
  for (std::size_t i = 0; i + 1 < speaker_.size(); ++i) {
    if (speaker_[i].frequencyHz != 0) {
      tones.push_back({speaker_[i].frequencyHz, speaker_[i + 1].when - speaker_[i].when});
    }
  }
  ASSERT_EQ(tones.size(), 8u + 96);
  const Picoseconds slack = 10 * platform::kPicosecondsPerMicrosecond;  // port writes
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const bool rising = i < 8;
    const int hz = rising ? 37 * static_cast<int>(i + 1) : 1000 - 10 * static_cast<int>(i - 8);
    EXPECT_NEAR(tones[i].hz, hz, 1) << i;
    EXPECT_NEAR(static_cast<double>(tones[i].length),
                static_cast<double>((rising ? 582 : 32) * kStep), static_cast<double>(slack))
        << i;
  }
  ASSERT_EQ(speaker_.back().frequencyHz, 0u);
  // No gap anywhere: the last dot tone still sounds when Enter comes.
  EXPECT_EQ(speaker_.size(), tones.size() + 1);

  // The sweep loop returns as tone 64 starts (32 still waiting); the four
  // fade frames then count 72 tick changes, the first partial, so the end
  // falls 134-135 ticks after the sweep began, 2 s after its last tone:
  // nothing in this run outlasts the fades (StopProgram's own wait is a
  // console test). Waits poll in 1 ms steps.
  const Picoseconds tick = 32 * kStep;
  const Picoseconds sweepStart = speaker_[8].when;
  const Picoseconds silence = speaker_.back().when;
  EXPECT_NEAR(static_cast<double>(silence - sweepStart), static_cast<double>(96 * tick),
              static_cast<double>(slack));
  EXPECT_GE(endTime_, silence);
  EXPECT_GT(endTime_ - sweepStart, 134 * tick);
  EXPECT_LE(endTime_ - sweepStart, 135 * tick + 2 * platform::kPicosecondsPerMillisecond);
}

struct ErrorCase {
  const char* name;
  void (*prepare)();
  rlim_t fileSizeLimit;
  int number;
  const char* line;
};

// A failure leaves the earlier application as it was and no partial one.
TEST_F(GeneratorRun, FileFailuresStopWithTheirNumber) {
  const rlim_t unlimited = RLIM_INFINITY;
  const ErrorCase cases[] = {
      {"directory", [] { fs::create_directory("RIRI.APP"); }, unlimited, 75,
       "Error 75 in line 300"},
      {"read-only file",
       [] {
         std::ofstream("RIRI.APP") << "earlier";
         fs::permissions("RIRI.APP", fs::perms::owner_read);
       },
       unlimited, 75, "Error 75 in line 300"},
      {"full disk", [] { std::ofstream("RIRI.APP") << "earlier"; }, 100, 61,
       "Error 61 in line 310"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    NewScript();
    Type(kEmptyAnswers);
    {
      const testsupport::FileSizeLimit limit(c.fileSizeLimit);
      EXPECT_EQ(Run(GeneratorProgram), c.number);
    }
    EXPECT_EQ(last_.Row(3).substr(0, std::string(c.line).size()), c.line);
    EXPECT_EQ(last_.Attr(3, 1), 7);
    EXPECT_EQ(atKeyWaits_.size(), 10u);  // no Enter prompt
    EXPECT_EQ(last_.Row(5).find("Thanks"), std::string::npos);
    if (fs::is_regular_file("RIRI.APP")) {
      EXPECT_EQ(Slurp("RIRI.APP"), "earlier");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator{}), 1);
    fs::remove("RIRI.APP");
  }
}

// A link named RIRI.APP, dangling or to another file, is replaced by the
// application; what it pointed at stays as it was.
TEST_F(GeneratorRun, ALinkNamedRiriAppIsReplacedNotFollowed) {
  std::ofstream("OTHER.TXT") << "someone else's";
  for (const char* target : {"OTHER.TXT", "NOWHERE.TXT"}) {
    SCOPED_TRACE(target);
    fs::create_symlink(target, "RIRI.APP");
    NewScript();
    Type(kEmptyAnswers);
    Type({""});  // Press Enter To Contiue!
    EXPECT_EQ(Run(GeneratorProgram), 0);
    EXPECT_FALSE(fs::is_symlink("RIRI.APP"));
    EXPECT_EQ(Slurp("RIRI.APP").substr(0, 13), "My Alias Is: ");
    EXPECT_EQ(Slurp("OTHER.TXT"), "someone else's");
    EXPECT_FALSE(fs::exists("NOWHERE.TXT"));
    fs::remove("RIRI.APP");
  }
}

TEST_F(GeneratorRun, ReadOnlyApplicationIsError75) {
  std::ofstream("RIRI.APP") << "old";
  if (std::system("chattr +i RIRI.APP 2>/dev/null") != 0) {
    GTEST_SKIP() << "chattr +i is not available on this file system";
  }
  Type(kEmptyAnswers);
  const int code = Run(GeneratorProgram);
  ASSERT_EQ(std::system("chattr -i RIRI.APP"), 0);
  EXPECT_EQ(code, 75);
  EXPECT_EQ(last_.Row(3).substr(0, 20), "Error 75 in line 300");
  EXPECT_EQ(Slurp("RIRI.APP"), "old");
}

TEST_F(GeneratorRun, CtrlBreakEndsAtOnceWithoutAFile) {
  Type({"half"});
  TypeKeys({platform::CtrlBreak()});
  EXPECT_EQ(Run(GeneratorProgram), 255);
  EXPECT_FALSE(fs::exists("RIRI.APP"));
  EXPECT_EQ(last_.Row(9).substr(0, 4), "[...");  // the screen left as it was
}

// Only WriteApplication can meet all answers empty: the interview refuses
// two empty handles.
TEST_F(GeneratorRun, EveryAnswerEmptyGives347Bytes) {
  std::ofstream("riri.app") << std::string(5000, 'x');  // replaced, not appended to
  ASSERT_EQ(Run([] {
              ApplicationAnswers = ApplicationAnswersRecord{};
              StartConsole();
              WriteApplication();
              StopProgram();
            }),
            0);
  EXPECT_EQ(Slurp("riri.app"),
            FileOf({"My Alias Is:  ", "The Alias I Will Use In RIrI Is: ", " ",
                    "My real first name is '' What A LAME NAME!@#", " ",
                    "Speaking of lame, this is why I want to join RIrI:", "     ", "     ", "     ",
                    " ", "Here's what I can do for RIRI.  I can do this because I sUCK%@%^@",
                    "     ", "     ", "     ", " ",
                    "Well I guess thats it. Please let me be in RIrI!@ I'm lame enough, I "
                    "swear!"}));
  EXPECT_EQ(Slurp("riri.app").size(), 347u);
  EXPECT_FALSE(fs::exists("RIRI.APP") && !fs::equivalent("RIRI.APP", "riri.app"));
}

}  // namespace
}  // namespace appgen
