// dadodezi-render: ANSI art files rendered by the viewer's own code, written
// out as terminal text or as a .BIN image.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/pc/machine.h"
#include "platform/pc/null_presenter.h"
#include "platform/pc/pc.h"
#include "tools/render_options.h"
#include "tools/render_png.h"
#include "tools/render_text.h"
#include "viewer/ansi.h"
#include "viewer/canvas.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "dadodezi-render: %s\n", message.c_str());
  return 2;
}

// Runs `step` with the file's directory as the current one and the file's
// DOS name, so that any path fits the viewer's 255-character names.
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

}  // namespace

int main(int argc, char** argv) {
  tools::RenderOptions options;
  std::string error;
  if (!tools::ParseRenderOptions(argc, argv, options, error)) return Fail(error);
  if (options.help) {
    std::fputs(tools::kRenderUsage.data(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("dadodezi-render " DADODEZI_VERSION);
    return 0;
  }
  for (const std::string& file : options.files) {
    if (const std::string why = WhyUnreadable(file); !why.empty()) return Fail(file + ": " + why);
  }

  platform::NullPresenter presenter;  // the machine only holds the canvas
  platform::Machine machine(platform::MachineOptions{}, presenter);
  viewer::InitCanvas();
  for (const std::string& file : options.files) {
    const bool loaded = InDirectoryOf(file, [](const std::string& name) {
      if (name.size() > viewer::ShortString::kCapacity) return false;
      viewer::LoadAnsiFile(viewer::ShortString{name});
      return true;
    });
    if (!loaded) return Fail(file + ": cannot read");
  }

  const std::uint8_t* cells = platform::TextMemory();
  if (options.output == tools::RenderOutput::Png) {
    const std::uint32_t rows = std::min(viewer::TextCanvas.HighestRow, viewer::kCanvasRows);
    if (!tools::WriteCanvasPng(options.pngPath, options.nineDot, rows, error)) return Fail(error);
    return 0;
  }
  if (options.output == tools::RenderOutput::Bin) {
    std::fwrite(cells, 1, 2 * viewer::kCanvasCells, stdout);
  } else {
    const std::uint32_t rows = std::min(viewer::TextCanvas.HighestRow, viewer::kCanvasRows);
    const std::string text = tools::RenderRowsAsText(cells, rows);
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : Fail("cannot write the output");
}
