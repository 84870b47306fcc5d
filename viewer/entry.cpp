// dadodezi: the ANSI art viewer, on the small PC.
#include "platform/dos/run.h"
#include "viewer/main.h"

int main() {
  return platform::RunProgram(viewer::ViewerProgram);
}
