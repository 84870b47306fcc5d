// The generator's text console: an 80 x 25 colour text screen written at a
// cursor in a current attribute, a line editor for answers, tones that play
// in the background from the program's own timer interrupt, the clock, and
// the program's end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace appgen {

// Screen geometry: wrapping and scrolling stay inside rows 1-24.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kTextWindowRows = 24;
inline constexpr int kZoneWidth = 14;
inline constexpr std::size_t kAnswerCapacity = 255;

// Exit codes: 0 after the last statement, the error number after
// ErrorReport, this one after Ctrl-Break.
inline constexpr std::uint8_t kCtrlBreakExitCode = 255;

// Cursor (1-based) and current attribute; live for the whole run.
extern int CursorRow;
extern int CursorColumn;
extern std::uint8_t CurrentAttribute;

// One waiting tone: its frequency and its length in 1/32 clock ticks.
struct Tone {
  std::uint16_t frequencyHz = 0;
  std::uint32_t steps = 0;
};
inline constexpr std::size_t kToneQueueCapacity = 32;
// Tones waiting behind the playing one; shared with the timer interrupt.
struct ToneQueueRecord {
  std::array<Tone, kToneQueueCapacity> tones{};
  std::size_t first = 0;
  std::size_t count = 0;
  bool playing = false;         // a tone sounds now
  std::uint32_t stepsLeft = 0;  // of the playing tone
  bool fastTimer = false;       // channel 0 at 32 times the normal rate
  int chainCountdown = 0;       // interrupts until the next BIOS tick
};
extern ToneQueueRecord ToneQueue;

// Locating numbers of the statements that can fail, shown by ErrorReport.
enum Statement : int {
  kStatementSetColour = 100,
  kStatementLocate = 110,
  kStatementQueueTone = 120,
  kStatementCreateApplication = 300,
  kStatementWriteApplication = 310,
  kStatementCloseApplication = 320,
};

// Console state back to its start: attribute 7, cursor from the BIOS, an
// idle tone queue with the timer handler installed, critical errors taken.
void StartConsole();

void ClearScreen();
void SetColour(int foreground, int background);
void Locate(int row, int column);
void PrintText(const std::string& text);
void NewLine();
void PrintLine(const std::string& text);
void NextZone();
// One cell back (over a row end, never past row 1, column 1), blanked.
void EraseBehindCursor();
std::string ReadAnswer(const std::string& prompt);
// The first field of a typed line: leading blanks skipped, a quoted text or
// the text up to the first comma.
std::string FirstField(const std::string& line);

void QueueTone(int frequencyHz, double ticks);
// The tone machinery behind QueueTone: an idle queue with the handler
// installed; the speaker and timer put back at once; one short wait (with the
// Ctrl-Break check); the wait for the last tone.
void StartTones();
void QuietTones();
void WaitBriefly();
void WaitForTones();
void Delay(double seconds);
// Waits for the last tone, silences the speaker, puts the clock back to its
// normal rate, closes all files and ends with the exit code.
[[noreturn]] void StopProgram(std::uint8_t exitCode = 0);
// "Error <number> in line <statement>" on a new line in light grey, then the
// stop with the error number as exit code.
[[noreturn]] void ErrorReport(int errorNumber, int statement);
// Ctrl-Break ends the program at once, the screen left as it is.
void CheckCtrlBreak();

}  // namespace appgen
