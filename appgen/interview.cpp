// The interview screen, question by question, row by row.
#include "appgen/interview.h"

#include "appgen/console.h"

namespace appgen {

ApplicationAnswersRecord ApplicationAnswers;
// At 78 columns the box stays short of column 80, so printing it doesn't wrap the line.
const std::string AnswerBox = "[" + std::string(76, '.') + "]";

namespace {

enum Colour : int {
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightRed = 12,
  kLightMagenta = 13,
};

// The box on `row`, then the answer typed over it in cyan.
std::string AskInBox(int row, int boxColour) {
  SetColour(boxColour, 0);
  Locate(row, 1);
  PrintLine(AnswerBox);
  Locate(row, 2);
  SetColour(kCyan, 0);
  return ReadAnswer("");
}

// Three boxes first, then the three answers.
void AskThreeLines(int firstRow, std::array<std::string, kAnswerLines>& lines) {
  SetColour(kMagenta, 0);
  for (int i = 0; i < kAnswerLines; ++i) {
    Locate(firstRow + i, 1);
    PrintLine(AnswerBox);
  }
  SetColour(kCyan, 0);
  for (int i = 0; i < kAnswerLines; ++i) {
    Locate(firstRow + i, 2);
    lines[static_cast<std::size_t>(i)] = ReadAnswer("");
  }
}

// The fixed box rows follow from the lines printed before them: the heading takes rows 1-3, so the
// first question is on row 4 and its box on row 5. A change in the heading moves the questions but
// not the boxes.
void AskHandles() {
  SetColour(kLightMagenta, 0);
  PrintLine("What Is Your Handle?");
  ApplicationAnswers.handle = AskInBox(5, kMagenta);
  PrintLine(" ");
  SetColour(kLightMagenta, 0);
  // The first piece is exactly 80 characters long, so the text wraps by itself and goes on in row
  // 8, just above the box in row 9.
  PrintLine(
      "What Handle Do You Wish To Use In RIrI?  (This Must Be Different From Your      "
      "Regular Handle)");
  ApplicationAnswers.groupHandle = AskInBox(9, kMagenta);
  if (ApplicationAnswers.groupHandle != ApplicationAnswers.handle) PrintLine(" ");
  // The comparison is exact: `Bob` and `bob` count as different, while two empty handles are equal
  // and are asked for again. Only the second handle can be changed here.
  while (ApplicationAnswers.groupHandle == ApplicationAnswers.handle) {
    PrintLine(" ");
    SetColour(kLightRed, 0);
    Locate(11, 1);
    PrintLine("I SAID YOUR RIRI HANDLE MUST BE DIFFERENT FROM YOUR REGULAR HANDLE!!$%@");
    ApplicationAnswers.groupHandle = AskInBox(12, kRed);
  }
}

void AskAll() {
  ClearScreen();
  SetColour(kLightGreen, 0);
  PrintLine("The RIrI Application Generator@##%&");
  SetColour(kGreen, 0);
  PrintLine("Coded By Vazadir!");
  PrintLine(" ");
  AskHandles();
  Locate(11, 1);
  SetColour(kLightMagenta, 0);
  PrintLine("What Is Your First Name?" + std::string(48, ' '));
  ApplicationAnswers.firstName = AskInBox(12, kMagenta);
  Locate(14, 1);
  SetColour(kLightMagenta, 0);
  PrintLine("Tell Us Why You Want To Be In RIrI. You Get 3 Lines");
  AskThreeLines(15, ApplicationAnswers.reasons);
  Locate(19, 2);
  SetColour(kLightMagenta, 0);
  PrintLine("Now Tell Us What You Can Do For RIRI. ANSI? VGA? RIP?");
  AskThreeLines(20, ApplicationAnswers.skills);
}

}  // namespace

// Enter alone accepts, and otherwise only the first character counts. After any other reply the
// question is asked again. Ending the input on row 24 scrolls rows 1-24 up by one, so the repeated
// question finds a blank row.
Confirmation ConfirmAnswers() {
  for (;;) {
    Locate(24, 1);
    SetColour(kLightBlue, 0);
    PrintText("Is there anything wrong with this?! (y/N): ");
    SetColour(kCyan, 0);
    const std::string answer = ReadAnswer("");
    if (answer.empty() || answer[0] == 'n' || answer[0] == 'N') return Confirmation::kAccept;
    if (answer[0] == 'y' || answer[0] == 'Y') return Confirmation::kStartOver;
  }
}

void RunInterview() {
  do {
    // Starting over clears the screen and asks every question again, so each field of the answers
    // is overwritten.
    AskAll();
  } while (ConfirmAnswers() == Confirmation::kStartOver);
}

}  // namespace appgen
