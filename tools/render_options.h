// The command line of dadodezi-render.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/render_each.h"

namespace tools {

enum class RenderOutput { Text, Bin, Png };

struct RenderOptions {
  RenderOutput output = RenderOutput::Text;
  bool help = false;
  bool version = false;
  std::string pngPath;   // --png
  bool nineDot = false;  // --nine-dot: 720-pixel rows for --png
  IceMode ice = IceMode::Off;
  bool info = false;  // --info: SAUCE records instead of pictures
  bool json = false;  // --json: --info as one JSON object a line
  bool each = false;  // --each DIR: one output per input
  std::string eachDirectory;
  unsigned jobs = 0;  // --jobs N for --each; 0: one per processor
  std::vector<std::string> files;
};

inline constexpr std::string_view kRenderUsage =
    "usage: dadodezi-render [--bin | --png OUT.png [--nine-dot]] [--ice[=auto]] FILE...\n"
    "       dadodezi-render --each OUTDIR [--bin | --text] [--nine-dot] [--ice[=auto]]\n"
    "                       [--jobs N] FILE|DIR|PACK...\n"
    "       dadodezi-render --info [--json] FILE...\n"
    "Renders ANSI art files in order into one 80 x 200 canvas, colours carrying over\n"
    "from one file to the next as in the viewer, and writes the last file's rows.\n"
    "  (default)  UTF-8 text with 24-bit colour, for a terminal or less -R\n"
    "  --bin      the whole canvas as a .BIN image: 32000 bytes, character and\n"
    "             attribute per cell, 80 cells a row, rows 1 to 200\n"
    "  --png OUT  the last file's rows as a PNG, as the VGA shows them: 8-dot cells,\n"
    "             640 pixels wide, 16 pixel rows a text row, blink in its visible phase\n"
    "  --nine-dot with --png or --each: 9-dot cells, 720 pixels wide\n"
    "  --ice      the blink bit as a bright background (iCE colours); --ice=auto as\n"
    "             each file's SAUCE record says\n"
    "  --each OUTDIR  every file on its own fresh canvas into its own file in OUTDIR,\n"
    "             on all processors: FILE.png (FILE.bin with --bin, FILE.txt with\n"
    "             --text); directories are walked, packs (.zip, .7z, .rar, .lha, .tar)\n"
    "             opened, their members under the pack's name. Exit status 1 when a\n"
    "             file failed (each is named with its reason), 2 when none could start\n"
    "  --jobs N   with --each: N worker processes (default: one per processor)\n"
    "  --info     each file's SAUCE record (title, author, group, date, data type,\n"
    "             width, flags, font); --json: one JSON object a line\n"
    "  --help     this text\n"
    "  --version  the version\n";

// False with a one-line reason for an unknown option or no file.
inline bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
  bool onlyFiles = false, text = false;
  const auto value = [&](int& i, const char* what) -> const char* {
    if (i + 1 == argc) {
      error = std::string(argv[i]) + " needs " + what;
      return nullptr;
    }
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (onlyFiles || argument.empty() || argument[0] != '-' || argument == "-") {
      options.files.emplace_back(argument);
    } else if (argument == "--") {
      onlyFiles = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--bin") {
      options.output = RenderOutput::Bin;
    } else if (argument == "--text") {
      text = true;
    } else if (argument == "--png") {
      const char* path = value(i, "an output file");
      if (!path) return false;
      options.output = RenderOutput::Png;
      options.pngPath = path;
    } else if (argument == "--nine-dot") {
      options.nineDot = true;
    } else if (argument == "--ice") {
      options.ice = IceMode::On;
    } else if (argument == "--ice=auto") {
      options.ice = IceMode::Auto;
    } else if (argument == "--info") {
      options.info = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--each") {
      const char* directory = value(i, "an output directory");
      if (!directory) return false;
      options.each = true;
      options.eachDirectory = directory;
    } else if (argument == "--jobs") {
      const char* count = value(i, "a number");
      if (!count) return false;
      const std::string digits = count;
      if (digits.empty() || digits.size() > 4 ||
          digits.find_first_not_of("0123456789") != std::string::npos || std::stoul(digits) == 0) {
        error = "--jobs needs a number from 1 to 9999";
        return false;
      }
      options.jobs = static_cast<unsigned>(std::stoul(digits));
    } else {
      error = "unknown option " + std::string(argument) + " (try --help)";
      return false;
    }
  }
  if (options.each && options.output == RenderOutput::Png) {
    error = "--each writes PNG files by itself: leave out --png";
    return false;
  }
  if (text && !options.each) {
    error = "--text goes with --each (text is the default otherwise)";
    return false;
  }
  if (text && options.output == RenderOutput::Bin) {
    error = "--text and --bin: choose one";
    return false;
  }
  if (text) options.output = RenderOutput::Text;
  if (options.each && !text && options.output != RenderOutput::Bin) {
    options.output = RenderOutput::Png;
  }
  if (options.nineDot && options.output != RenderOutput::Png) {
    error = "--nine-dot goes with --png or --each";
    return false;
  }
  if (options.jobs && !options.each) {
    error = "--jobs goes with --each";
    return false;
  }
  if (options.json && !options.info) {
    error = "--json goes with --info";
    return false;
  }
  if (options.info && (options.each || options.output != RenderOutput::Text)) {
    error = "--info prints records only: leave out --each, --png and --bin";
    return false;
  }
  if (!options.help && !options.version && options.files.empty()) {
    error = "no file given (try --help)";
    return false;
  }
  return true;
}

}  // namespace tools
