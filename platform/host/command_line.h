// The command line of a program on the small PC. The programs read no
// arguments: the host answers --help and --version itself, and a path named
// to the viewer becomes its current directory and its start file.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

struct CommandLineUse {
  std::string_view name;   // the program's name in messages and --version
  std::string_view help;   // the --help text
  bool takesPath = false;  // [DIR | FILE]: start in DIR, or in FILE's directory with FILE first
};

// The exit code when the command line ends the process: 0 after --help or
// --version, 2 after a one-line error on standard error (unknown option, a
// path too many, a missing or unreadable path). nullopt: run the program.
std::optional<int> ReadCommandLine(int argc, char** argv, const CommandLineUse& use);

}  // namespace platform
