#include "appgen/program.h"
#include "platform/host/program.h"

int main() {
  // The interview has no screen of its own to say the display won't do.
  return platform::RunProgram(appgen::GeneratorProgram, platform::UnusableDisplay::Refuse);
}
