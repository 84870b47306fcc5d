// dadodezi: the ANSI art viewer, on the small PC.
#include "platform/host/program.h"
#include "viewer/main.h"

int main() {
  return platform::RunProgram(viewer::ViewerProgram);
}
