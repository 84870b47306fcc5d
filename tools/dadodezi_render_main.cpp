// dadodezi-render: art files rendered (ANSI by the viewer's own code), written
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
#include "tools/render_art.h"
#include "tools/render_info.h"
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

// NO_COLOR (set and not empty) takes the colours out of text on standard output,
// as --plain does everywhere.
tools::TextColours Colours(const tools::RenderOptions& options, const std::string& path) {
  const char* noColor = std::getenv("NO_COLOR");
  const bool off = options.plain || (path == "-" && noColor != nullptr && *noColor != '\0');
  return off ? tools::TextColours::Plain : tools::TextColours::Colours;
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
  // A .BIN is binary data: not into a terminal unless asked.
  if (options.output == tools::RenderOutput::Bin && !options.each && !options.outputNamed &&
      ::isatty(STDOUT_FILENO)) {
    return Fail("--bin writes binary data: not to a terminal (-o FILE, or -o - to force)");
  }
  if (options.info) return tools::PrintInfo(options.files, options.json);
  if (options.each) {
    tools::EachOptions each;
    each.outputDirectory = options.eachDirectory;
    each.format = options.output == tools::RenderOutput::Bin    ? tools::EachFormat::Bin
                  : options.output == tools::RenderOutput::Text ? tools::EachFormat::Text
                                                                : tools::EachFormat::Png;
    each.art = options.art;
    each.scale = options.scale;
    each.font = options.font;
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
  tools::LoadedArt art;
  for (const std::string& file : options.files) {
    art = tools::LoadArt(file, file, options.art);
    if (art.outcome == tools::ArtOutcome::Failed) {
      Fail(file + ": " + art.reason);
      return 1;
    }
  }
  if (art.outcome == tools::ArtOutcome::Skipped) {
    Fail(options.files.back() + ": skipped: " + art.reason);
    return 1;
  }

  // The last file's record names the font its picture is drawn in (unless
  // --no-sauce); a file's own font, as XBin brings, wins over it.
  const tools::SauceResult sauce =
      options.art.sauce ? tools::ReadSauce(options.files.back()) : tools::SauceResult{};
  std::string picture;
  if (options.output == tools::RenderOutput::Png) {
    tools::PictureFonts fonts;
    // One picture: the 9-dot alternates only for a picture of 9-dot cells.
    if (!fonts.Load(options.font, error,
                    art.nineDot ? platform::NineDot::kWanted : platform::NineDot::kNotWanted) ||
        !tools::ArtPng(art, fonts.For(sauce), {options.scale}, picture, error)) {
      return Fail(error);
    }
    return tools::WriteOutput(options.pngPath, picture, error) ? 0 : Fail(error);
  }
  picture = options.output == tools::RenderOutput::Bin
                ? tools::ArtBin(art)
                : tools::ArtText(art, {1, Colours(options, options.outputPath)});
  return tools::WriteOutput(options.outputPath, picture, error) ? 0 : Fail(error);
}
