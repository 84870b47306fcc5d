// The application file: the writing screen with its eight dots and rising
// tones, then the answers as 16 text lines in RIRI.APP.
#pragma once

#include <cstdint>
#include <string>

namespace appgen {

extern const std::string ApplicationFileName;

// The generator's error number for a DOS error of the file services; a
// short write is 61.
int ApplicationErrorNumber(std::uint16_t dosError);
inline constexpr int kDiskFullError = 61;

// Writes ApplicationAnswers; any failure ends in ErrorReport.
void WriteApplication();

}  // namespace appgen
