// WriteApplication: each line written as its pieces, then CR LF. A failure
// stops the program with what was written so far left in the file.
#include "appgen/application.h"

#include "appgen/console.h"
#include "appgen/interview.h"
#include "platform/dos/dos.h"

namespace appgen {

// The name has no path, so the file is created in the current directory.
const std::string ApplicationFileName = "riri.app";

namespace {

constexpr int kDots = 8;
constexpr int kDotToneStepHz = 37;
// QueueTone takes clock ticks, about 18.2 to the second. At 32 steps a tick this comes to 582
// steps.
constexpr double kOneSecondTicks = 18.2;
const std::string kFiveBlanks(5, ' ');

// Set by CreateFile in WriteApplication and used by WritePiece for each write, so no piece may be
// written before the create has succeeded or after the close.
platform::dos::Handle ApplicationHandle = 0;

void WritePiece(const std::string& piece) {
  // An unanswered question gives an empty piece. A DOS write of zero bytes sets the end of the
  // file instead of doing nothing, so the call is skipped.
  if (piece.empty()) return;
  std::uint16_t done = 0;
  const auto error = platform::dos::WriteFile(ApplicationHandle, piece.data(),
                                              static_cast<std::uint16_t>(piece.size()), done);
  if (error != platform::dos::kNoError) {
    ErrorReport(ApplicationErrorNumber(error), kStatementWriteApplication);
  }
  // DOS reports a full disk as a success with a smaller byte count, not as an error code, so the
  // count needs a check of its own.
  if (done < piece.size()) ErrorReport(kDiskFullError, kStatementWriteApplication);
}

void WriteLine(std::initializer_list<std::string> pieces) {
  for (const std::string& piece : pieces) WritePiece(piece);
  WritePiece("\r\n");
}

void ShowWritingScreen() {
  ClearScreen();
  SetColour(11, 0);
  PrintLine("Now Writing Your Application To RIRI.APP");
  // The title fills columns 1-40, so the dots continue it: n = 1 is column 41, colour 2, 37 Hz,
  // and n = 8 is column 48, colour 9, 296 Hz.
  for (int n = 1; n <= kDots; ++n) {
    Locate(1, 40 + n);
    SetColour(n + 1, 0);
    PrintLine(".");
    // The tone plays in the background while Delay holds the next dot back, so dots and tones
    // advance together. The first tone, 37 Hz, is the lowest that QueueTone accepts.
    QueueTone(kDotToneStepHz * n, kOneSecondTicks);
    Delay(1);
  }
}

}  // namespace

// ErrorReport prints this number and also makes it the exit code, so results must stay within
// 0-255.
int ApplicationErrorNumber(std::uint16_t dosError) {
  switch (dosError) {
    case platform::dos::kAccessDenied: return 75;
    case platform::dos::kTooManyOpenFiles: return 67;
    case platform::dos::kWriteProtected: return 70;
    case platform::dos::kDriveNotReady: return 71;
    default: return 57;  // write, read or general failure of the device
  }
}

void WriteApplication() {
  ShowWritingScreen();
  const auto created = platform::dos::CreateFile(ApplicationFileName, ApplicationHandle);
  if (created != platform::dos::kNoError) {
    ErrorReport(ApplicationErrorNumber(created), kStatementCreateApplication);
  }
  const ApplicationAnswersRecord& a = ApplicationAnswers;
  WriteLine({"My Alias Is: ", a.handle, " "});
  WriteLine({"The Alias I Will Use In RIrI Is: ", a.groupHandle});
  WriteLine({" "});
  WriteLine({"My real first name is '", a.firstName, "' What A LAME NAME!@#"});
  WriteLine({" "});
  WriteLine({"Speaking of lame, this is why I want to join RIrI:"});
  // An empty answer still gives a line of five blanks, so the number of lines in the file doesn't
  // depend on the answers.
  for (const std::string& line : a.reasons) WriteLine({kFiveBlanks, line});
  WriteLine({" "});
  WriteLine({"Here's what I can do for RIRI.  I can do this because I sUCK%@%^@"});
  for (const std::string& line : a.skills) WriteLine({kFiveBlanks, line});
  WriteLine({" "});
  WriteLine({"Well I guess thats it. Please let me be in RIrI!@ I'm lame enough, I swear!"});
  const auto closed = platform::dos::CloseFile(ApplicationHandle);
  if (closed != platform::dos::kNoError) {
    ErrorReport(ApplicationErrorNumber(closed), kStatementCloseApplication);
  }
}

}  // namespace appgen
