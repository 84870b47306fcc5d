// ShowClosing, DrawLogo and DrawCaption. The logo spells RIrI as R I R I,
// each letter built from its own filler: d, w, e, m.
#include "appgen/closing.h"

#include "appgen/console.h"

namespace appgen {

const std::array<std::string, kLogoRows> Logo = {
    "ddddddddddd      wwwwwwwwww    eeeeeeeeeee      mmmmmmmmmm",
    "dddd    dddd        wwww       eeee    eeee        mmmm",
    "dddd     dddd       wwww       eeee     eeee       mmmm",
    "dddd    dddd        wwww       eeee    eeee        mmmm",
    "ddddddddddd         wwww       eeeeeeeeeee         mmmm",
    "dddd  dddd          wwww       eeee  eeee          mmmm",
    "dddd   dddd         wwww       eeee   eeee         mmmm",
    "dddd    dddd        wwww       eeee    eeee        mmmm",
    "dddd     dddd    wwwwwwwwww    eeee     eeee    mmmmmmmmmm",
};

namespace {

constexpr int kRed = 4;
constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;
constexpr int kLightGreen = 10;
constexpr int kWhite = 15;

// Starts on row 3, below the writing screen's title, which is not cleared. The eleven lines end on
// row 13, which leaves the Enter prompt on row 14.
void ShowDeliveryText() {
  Locate(3, 1);
  SetColour(kRed, 0);
  PrintLine("     Thanks for applying to RIRI.  Now your job is to take the file");
  PrintLine("RIRI.APP and get it to Zuvoro.  There are a few ways by which this can");
  PrintLine("be accomplished.  ");
  PrintLine(" ");
  PrintLine("1)  Upload the file to Zarodar.  ");
  PrintLine(" ");
  PrintLine("2)  Send it to Zuvoro by way of E-Mail on Virozeva, or some ");
  PrintLine("    other board that he calls.");
  PrintLine(" ");
  PrintLine("3)  GIVE IT TO ZUVORO!");
  PrintLine(" ");
}

// 1000 Hz down to 50 Hz in steps of 10, one tick each.
void PlaySweep() {
  // That makes 96 tones for a queue of 32, so QueueTone holds the loop until places come free. On
  // return up to 33 tones are still to be heard, and they sound on under the logo.
  for (int frequency = 1000; frequency != 40; frequency -= 10) QueueTone(frequency, 1);
}

// A negative captionColour leaves the caption out. The logo has to come first, because DrawLogo
// clears the whole screen.
void ShowFadeFrame(int logoColour, int captionColour) {
  SetColour(logoColour, 0);
  DrawLogo();
  if (captionColour >= 0) {
    SetColour(captionColour, 0);
    DrawCaption();
  }
  Delay(1);
}

}  // namespace

// Clearing puts the cursor at row 1, column 1, so the nine rows fill rows 1-9 and leave row 10 for
// the caption.
void DrawLogo() {
  ClearScreen();
  for (const std::string& row : Logo) PrintLine(row);
}

// NextZone moves on to the next 14-column stop: the first text ends in column 11, so the following
// ones start in columns 15, 29 and 43.
void DrawCaption() {
  Locate(10, 1);
  PrintText("     Dezora");
  NextZone();
  PrintText("Ansi");
  NextZone();
  PrintText("People");
  NextZone();
  PrintLine("'95");
}

void ShowClosing() {
  ShowDeliveryText();
  SetColour(kLightGreen, 0);
  // The answer is dropped: anything may be typed, and Enter alone moves on.
  ReadAnswer("Press Enter To Contiue!");
  PlaySweep();
  constexpr int kNoCaption = -1;
  ShowFadeFrame(kWhite, kNoCaption);
  ShowFadeFrame(kLightGrey, kDarkGrey);
  ShowFadeFrame(kDarkGrey, kLightGrey);
  // Black on black hides the logo, so the caption stands alone in white.
  ShowFadeFrame(0, kWhite);
  StopProgram();
}

}  // namespace appgen
