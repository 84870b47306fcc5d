// Emulated time. One timeline, counted in picoseconds so that VGA line and
// timer periods are exact enough over hours of running.
#pragma once

#include <cstdint>

namespace platform {

using Picoseconds = std::int64_t;

inline constexpr Picoseconds kPicosecondsPerMicrosecond = 1'000'000;
inline constexpr Picoseconds kPicosecondsPerMillisecond = 1'000'000'000;
inline constexpr Picoseconds kPicosecondsPerSecond = 1'000'000'000'000;

// Mode 3 timing: 31.469 kHz lines, 449 lines a frame (about 70.09 frames a second).
inline constexpr Picoseconds kLinePeriod = kPicosecondsPerSecond / 31469;
inline constexpr int kLinesPerFrame = 449;
inline constexpr Picoseconds kFramePeriod = kLinePeriod * kLinesPerFrame;
inline constexpr int kVisibleLines = 400;
inline constexpr int kRetraceFirstLine = 412;
inline constexpr int kRetraceLastLine = 413;
// Of every 100 character times of a line, the first 80 show pixels.
inline constexpr int kCharacterTimesPerLine = 100;
inline constexpr int kVisibleCharacterTimes = 80;

// The timer chip's input clock, and the BIOS tick it makes with divisor 65536.
inline constexpr std::int64_t kTimerInputHz = 1'193'182;

// What one port access costs on the bus.
inline constexpr Picoseconds kPortAccessCost = kPicosecondsPerMicrosecond;

}  // namespace platform
