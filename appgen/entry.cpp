#include "appgen/program.h"
#include "platform/run.h"

int main() {
  return platform::RunProgram(appgen::GeneratorProgram);
}
