// The command line of dadodezi-render.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools {

enum class RenderOutput { Text, Bin, Png };

struct RenderOptions {
  RenderOutput output = RenderOutput::Text;
  bool help = false;
  bool version = false;
  std::string pngPath;   // --png
  bool nineDot = false;  // --nine-dot: 720-pixel rows for --png
  std::vector<std::string> files;
};

inline constexpr std::string_view kRenderUsage =
    "usage: dadodezi-render [--bin | --png OUT.png [--nine-dot]] FILE...\n"
    "Renders ANSI art files in order into one 80 x 200 canvas, colours carrying over\n"
    "from one file to the next as in the viewer, and writes the last file's rows.\n"
    "  (default)  UTF-8 text with 24-bit colour, for a terminal or less -R\n"
    "  --bin      the whole canvas as a .BIN image: 32000 bytes, character and\n"
    "             attribute per cell, 80 cells a row, rows 1 to 200\n"
    "  --png OUT  the last file's rows as a PNG, as the VGA shows them: 8-dot cells,\n"
    "             640 pixels wide, 16 pixel rows a text row, blink in its visible phase\n"
    "  --nine-dot with --png: 9-dot cells, 720 pixels wide\n"
    "  --help     this text\n"
    "  --version  the version\n";

// False with a one-line reason for an unknown option or no file.
inline bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
  bool onlyFiles = false;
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
    } else if (argument == "--png") {
      if (i + 1 == argc) {
        error = "--png needs an output file";
        return false;
      }
      options.output = RenderOutput::Png;
      options.pngPath = argv[++i];
    } else if (argument == "--nine-dot") {
      options.nineDot = true;
    } else {
      error = "unknown option " + std::string(argument) + " (try --help)";
      return false;
    }
  }
  if (options.nineDot && options.output != RenderOutput::Png) {
    error = "--nine-dot goes with --png";
    return false;
  }
  if (!options.help && !options.version && options.files.empty()) {
    error = "no file given (try --help)";
    return false;
  }
  return true;
}

}  // namespace tools
