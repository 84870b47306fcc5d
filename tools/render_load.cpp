#include "tools/render_load.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "viewer/ansi.h"
#include "viewer/short_string.h"

namespace tools {

namespace {

// Runs `step` with the file's directory as the current one and the file's
// DOS name.
template <typename Step>
bool InDirectoryOf(const std::string& path, Step step) {
  const std::filesystem::path host(path);
  const std::string directory = host.has_parent_path() ? host.parent_path().string() : ".";
  const int previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous < 0 || ::chdir(directory.c_str()) != 0) {
    if (previous >= 0) ::close(previous);
    return false;
  }
  const bool result = step(platform::dos::HostToDos(host.filename().string()));
  const bool back = ::fchdir(previous) == 0;
  ::close(previous);
  return result && back;
}

}  // namespace

std::string WhyUnreadable(const std::string& path) {
  std::string why = "no such file";
  InDirectoryOf(path, [&](const std::string& name) {
    platform::dos::Handle handle = 0;
    const platform::dos::Error error = platform::dos::OpenForReading(name, handle);
    if (error == platform::dos::kNoError) {
      platform::dos::CloseFile(handle);
      why.clear();
    } else if (error == platform::dos::kAccessDenied) {
      why = "not a readable regular file";
    } else if (error == platform::dos::kTooManyOpenFiles) {
      why = "cannot open";
    }
    return true;
  });
  return why;
}

bool LoadIntoCanvas(const std::string& path, std::string& error) {
  if (error = WhyUnreadable(path); !error.empty()) return false;
  const bool loaded = InDirectoryOf(path, [](const std::string& name) {
    if (name.size() > viewer::ShortString::kCapacity) return false;
    viewer::LoadAnsiFile(viewer::ShortString{name});
    return true;
  });
  if (!loaded) error = "cannot read";
  return loaded;
}

}  // namespace tools
