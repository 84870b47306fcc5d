#include "platform/host/command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"

namespace platform {
namespace {

int Fail(std::string_view program, const std::string& message) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
               message.c_str());
  return 2;
}

// Opened the way the viewer opens a file, so that what passes here is shown.
std::string WhyUnreadable(const std::string& dosName) {
  dos::Handle handle = 0;
  switch (dos::OpenForReading(dosName, handle)) {
    case dos::kNoError: dos::CloseFile(handle); return "";
    case dos::kAccessDenied: return "not a readable file";
    case dos::kFileNotFound:
    case dos::kPathNotFound: return "no such file or directory";
    default: return "cannot open";
  }
}

// DIR becomes the current directory; FILE's directory does, and FILE the start file.
std::optional<int> EnterPath(std::string_view program, const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return Fail(program, path + ": no such file or directory");
  const bool directory = std::filesystem::is_directory(status);
  const std::filesystem::path host(path);
  const std::string enter =
      directory ? path : (host.has_parent_path() ? host.parent_path().string() : ".");
  if (::chdir(enter.c_str()) != 0) return Fail(program, enter + ": " + std::strerror(errno));
  if (directory) return std::nullopt;
  const std::string name = dos::ListedName(host.filename().string());  // its alias, if any
  if (const std::string why = WhyUnreadable(name); !why.empty())
    return Fail(program, path + ": " + why);
  dos::SetStartFile(name);
  return std::nullopt;
}

}  // namespace

std::optional<int> ReadCommandLine(int argc, char** argv, const CommandLineUse& use) {
  enum : int { kHelp = 'h', kVersion = 256, kHelpLong };
  static constexpr option kLongOptions[] = {
      {"help", no_argument, nullptr, kHelpLong},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  ::opterr = 0;
  ::optind = 0;  // a whole new scan
  for (;;) {
    const int value = ::getopt_long(argc, argv, "h", kLongOptions, nullptr);
    if (value == -1) break;
    switch (value) {
      case kHelp:
      case kHelpLong:
        std::fwrite(use.help.data(), 1, use.help.size(), stdout);
        std::printf("Report problems to %s.\n", DADODEZI_CONTACT);
        return std::fflush(stdout) == 0 ? 0 : 1;
      case kVersion:
        std::printf("%.*s %s\n%s", static_cast<int>(use.name.size()), use.name.data(),
                    DADODEZI_VERSION, DADODEZI_ABOUT);
        return std::fflush(stdout) == 0 ? 0 : 1;
      default:
        if (::optopt >= 256) {
          return Fail(use.name, std::string("--") + (::optopt == kVersion ? "version" : "help") +
                                    " takes no value (try --help)");
        }
        if (::optopt != 0) {
          return Fail(use.name, std::string("unknown option -") + static_cast<char>(::optopt) +
                                    " (try --help)");
        }
        return Fail(use.name,
                    "unknown option " + std::string(argv[::optind - 1]) + " (try --help)");
    }
  }
  std::optional<std::string> path;
  for (int i = ::optind; i < argc; ++i) {
    if (!use.takesPath || path) {
      return Fail(use.name, "unexpected argument " + std::string(argv[i]) + " (try --help)");
    }
    path = std::string(argv[i]);
  }
  if (path) return EnterPath(use.name, *path);
  return std::nullopt;
}

}  // namespace platform
