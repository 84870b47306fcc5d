// The interview: the applicant's answers on one screen, two handles that must
// differ, and a confirmation that may start it all over.
#pragma once

#include <array>
#include <string>

namespace appgen {

inline constexpr int kAnswerLines = 3;

struct ApplicationAnswersRecord {
  std::string handle;
  std::string groupHandle;
  std::string firstName;
  std::array<std::string, kAnswerLines> reasons;
  std::array<std::string, kAnswerLines> skills;
};
extern ApplicationAnswersRecord ApplicationAnswers;

// "[" then 76 dots then "]": the field every answer is typed over.
extern const std::string AnswerBox;

enum class Confirmation { kAccept, kStartOver };

// Asks until the applicant accepts; the answers are in ApplicationAnswers.
void RunInterview();
Confirmation ConfirmAnswers();

}  // namespace appgen
