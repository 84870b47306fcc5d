/*
 * Runs the stages over the shared answers: the interview fills them, WriteApplication reads them,
 * ShowClosing ends the program.
 */
#include "appgen/program.h"

#include "appgen/application.h"
#include "appgen/closing.h"
#include "appgen/console.h"
#include "appgen/interview.h"

namespace appgen {

void GeneratorProgram() {
  ApplicationAnswers = ApplicationAnswersRecord{};
  StartConsole();
  RunInterview();
  WriteApplication();
  ShowClosing();
}

}  // namespace appgen
