// dadodezi-render: ANSI art files rendered by the viewer's own code, written
// out as terminal text, a .BIN image or a PNG; one file per input with --each;
// SAUCE records with --info.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pc/machine.h"
#include "platform/pc/null_presenter.h"
#include "platform/pc/pc.h"
#include "tools/picture_fonts.h"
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

// NO_COLOR (set and not empty) takes the colours out of text on standard output,
// as --plain does everywhere.
tools::TextColours Colours(const tools::RenderOptions& options, const std::string& path) {
  const char* noColor = std::getenv("NO_COLOR");
  const bool off = options.plain || (path == "-" && noColor != nullptr && *noColor != '\0');
  return off ? tools::TextColours::Plain : tools::TextColours::Colours;
}

bool Ice(const tools::RenderOptions& options, const tools::SauceResult& sauce) {
  if (options.ice != tools::IceMode::Auto) return options.ice == tools::IceMode::On;
  return sauce.status == tools::SauceStatus::Found && sauce.record.IceColours();
}

}  // namespace

int main(int argc, char** argv) {
  tools::RenderOptions options;
  std::string error;
  if (!tools::ParseRenderOptions(argc, argv, options, error)) return Fail(error);
  if (options.help) {
    std::fputs(tools::kRenderUsage.data(), stdout);
    std::puts("Report problems to " DADODEZI_CONTACT ".");
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (options.version) {
    std::fputs("dadodezi-render " DADODEZI_VERSION "\n" DADODEZI_ABOUT, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // A .BIN is 32000 bytes of binary data: not into a terminal unless asked.
  if (options.output == tools::RenderOutput::Bin && !options.each && !options.outputNamed &&
      ::isatty(STDOUT_FILENO)) {
    return Fail("--bin writes binary data: not to a terminal (-o FILE, or -o - to force)");
  }
  if (options.info) return PrintInfo(options);
  if (options.each) {
    tools::EachOptions each;
    each.outputDirectory = options.eachDirectory;
    each.format = options.output == tools::RenderOutput::Bin    ? tools::EachFormat::Bin
                  : options.output == tools::RenderOutput::Text ? tools::EachFormat::Text
                                                                : tools::EachFormat::Png;
    each.nineDot = options.nineDot;
    each.font = options.font;
    each.ice = options.ice;
    each.plain = options.plain;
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

  // The last file's record says how its rows look, as it is the one shown.
  const tools::SauceResult sauce = tools::ReadSauce(options.files.back());
  const bool ice = Ice(options, sauce);
  if (options.output == tools::RenderOutput::Png) {
    tools::PictureFonts fonts;
    if (!fonts.Load(options.font, error) ||
        !tools::WriteCanvasPng(options.pngPath, fonts.For(sauce), options.nineDot, ice, error)) {
      return Fail(error);
    }
    return 0;
  }
  const std::string picture = options.output == tools::RenderOutput::Bin
                                  ? tools::CanvasBin()
                                  : tools::CanvasText(ice, Colours(options, options.outputPath));
  return tools::WriteOutput(options.outputPath, picture, error) ? 0 : Fail(error);
}
