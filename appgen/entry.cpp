// rideded: the RIrI membership-application generator, on the small PC.
#include "appgen/program.h"
#include "platform/host/command_line.h"
#include "platform/host/program.h"

namespace {

constexpr platform::CommandLineUse kUse{
    .name = "rideded",
    .help =
        "usage: rideded\n"
        "Interviews you for a RIrI membership application and writes the answers to\n"
        "RIRI.APP in the current directory.\n"
        "  --help     this text\n"
        "  --version  the version, copyright and licence\n"
        "Keys, presenters, environment and exit codes: man rideded\n",
};

}  // namespace

int main(int argc, char** argv) {
  if (const auto code = platform::ReadCommandLine(argc, argv, kUse)) return *code;
  // The interview has no screen of its own to say the display won't do.
  return platform::RunProgram(appgen::GeneratorProgram, platform::UnusableDisplay::Refuse);
}
