// dadodezi: the ANSI art viewer, on the small PC.
#include "platform/host/command_line.h"
#include "platform/host/program.h"
#include "viewer/main.h"

namespace {

constexpr platform::CommandLineUse kUse{
    .name = "dadodezi",
    .help =
        "usage: dadodezi [DIR | FILE]\n"
        "Shows ANSI art full-screen the VGA way: fades, 8-pixel cells, smooth scrolling,\n"
        "in the terminal or in a window.\n"
        "  DIR        start on the file screen of DIR (default: the current directory)\n"
        "  FILE       show FILE first; Esc brings the file screen of its directory\n"
        "  --help     this text\n"
        "  --version  the version, copyright and licence\n"
        "Keys, presenters, environment and exit codes: man dadodezi\n",
    .takesPath = true,
};

}  // namespace

int main(int argc, char** argv) {
  if (const auto code = platform::ReadCommandLine(argc, argv, kUse)) return *code;
  return platform::RunProgram(viewer::ViewerProgram);
}
