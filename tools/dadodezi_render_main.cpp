// dadodezi-render: ANSI art files rendered by the viewer's own code, written
// out as terminal text, a .BIN image or a PNG; one file per input with --each;
// SAUCE records with --info.
#include <cstdio>
#include <string>

#include "platform/frame/font_system.h"
#include "platform/pc/machine.h"
#include "platform/pc/null_presenter.h"
#include "platform/pc/pc.h"
#include "tools/render_load.h"
#include "tools/render_options.h"
#include "tools/render_output.h"
#include "tools/render_text.h"
#include "tools/sauce.h"
#include "tools/shown_text.h"
#include "viewer/canvas.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "dadodezi-render: %s\n", tools::ShownText(message).c_str());
  return 2;
}

// --info: 0 when every file was read, 1 when one could not be or its record
// is bad (it is still printed, with what is wrong).
int PrintInfo(const tools::RenderOptions& options) {
  int status = 0;
  for (const std::string& file : options.files) {
    const tools::SauceResult sauce = tools::ReadSauce(file);
    const std::string out =
        options.json ? tools::SauceAsJson(file, sauce) : tools::SauceAsText(file, sauce);
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (sauce.status == tools::SauceStatus::Bad || sauce.status == tools::SauceStatus::Unreadable) {
      status = 1;
    }
  }
  return std::fflush(stdout) == 0 ? status : Fail("cannot write the output");
}

bool Ice(const tools::RenderOptions& options) {
  if (options.ice != tools::IceMode::Auto) return options.ice == tools::IceMode::On;
  const tools::SauceResult sauce = tools::ReadSauce(options.files.back());
  return sauce.status == tools::SauceStatus::Found && sauce.record.IceColours();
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
  if (options.info) return PrintInfo(options);
  if (options.each) {
    tools::EachOptions each;
    each.outputDirectory = options.eachDirectory;
    each.format = options.output == tools::RenderOutput::Bin    ? tools::EachFormat::Bin
                  : options.output == tools::RenderOutput::Text ? tools::EachFormat::Text
                                                                : tools::EachFormat::Png;
    each.nineDot = options.nineDot;
    each.ice = options.ice;
    each.workers = options.jobs;
    return tools::RenderEach(options.files, each);
  }
  for (const std::string& file : options.files) {
    if (const std::string why = tools::WhyUnreadable(file); !why.empty()) {
      return Fail(file + ": " + why);
    }
  }

  platform::NullPresenter presenter;  // the machine only holds the canvas
  platform::Machine machine(platform::MachineOptions{}, presenter);
  viewer::InitCanvas();
  for (const std::string& file : options.files) {
    if (!tools::LoadIntoCanvas(file, error)) return Fail(file + ": " + error);
  }

  const bool ice = Ice(options);
  if (options.output == tools::RenderOutput::Png) {
    const auto font = platform::LoadSystemFont(error);
    if (!font || !tools::WriteCanvasPng(options.pngPath, *font, options.nineDot, ice, error)) {
      return Fail(error);
    }
    return 0;
  }
  if (options.output == tools::RenderOutput::Bin) {
    std::fwrite(platform::TextMemory(), 1, 2 * viewer::kCanvasCells, stdout);
  } else {
    const std::string text =
        tools::RenderRowsAsText(platform::TextMemory(), tools::CanvasRowsInUse(), ice);
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : Fail("cannot write the output");
}
