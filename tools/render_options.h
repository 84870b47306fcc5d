// The command line of dadodezi-render.
#pragma once

#include <getopt.h>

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
  std::string pngPath;           // --png
  std::string outputPath = "-";  // -o for text and --bin; "-" standard output
  bool outputNamed = false;      // -o given: binary goes even to a terminal
  bool plain = false;            // --plain: glyphs without colours
  ArtSettings art;               // --no-sauce, --ice, --nine-dot, --aspect, --columns
  int scale = 1;                 // --scale N
  std::string font;              // --font NAME for pictures: a SAUCE font; empty: each file's
  bool info = false;  // --info: SAUCE records instead of pictures
  bool json = false;  // --json: --info as one JSON object a line
  bool each = false;  // --each DIR: one output per input
  std::string eachDirectory;
  unsigned jobs = 0;  // --jobs N for --each; 0: one per processor
  std::vector<std::string> files;
};

inline constexpr std::string_view kRenderUsage =
    "usage: dadodezi-render [--plain | --bin] [-o OUT] [PICTURE OPTIONS] FILE...\n"
    "       dadodezi-render --png OUT.png [PICTURE OPTIONS] FILE...\n"
    "       dadodezi-render --each OUTDIR [--bin | --text [--plain]] [PICTURE OPTIONS]\n"
    "                       [--jobs N] FILE|DIR|PACK...\n"
    "       dadodezi-render --info [--json] FILE|PACK...\n"
    "Renders art files in order and writes the last one: ANSI with the viewer's own\n"
    "interpreter, colours carrying over from one file to the next as in the viewer,\n"
    "on a page as wide as SAUCE or --columns says and as tall as the file reaches;\n"
    "BIN, XBin, ArtWorx ADF, iCE Draw IDF, PCBoard and Tundra Draw by their own\n"
    "loaders, with their palettes and fonts. Images, programs and archives are\n"
    "skipped with their reason.\n"
    "  (default)  UTF-8 text with 24-bit colour, for a terminal or less -R; without\n"
    "             colours when NO_COLOR is set and not empty\n"
    "  --plain    the text's glyphs without colours, trailing blanks left out\n"
    "  --bin      the picture's cells as a .BIN image, character and attribute per\n"
    "             cell, its width a row (an ANSI file: its whole page, at least 200\n"
    "             rows); not to a terminal unless -o - asks for it\n"
    "  -o OUT, --output=OUT  the text or .BIN into OUT (- standard output)\n"
    "  --png OUT  the picture as a PNG, as the VGA shows it: 8-dot cells, a text\n"
    "             row as many pixel rows as the font is high, blink in its visible\n"
    "             phase; - for standard output\n"
    "Picture options (SAUCE is obeyed unless --no-sauce: its width, iCE colours,\n"
    "letter spacing and aspect ratio):\n"
    "  --nine-dot with --png or --each: 9-dot cells, 720 pixels wide for 80 columns\n"
    "  --font NAME  with --png or --each: the adapter font to draw with, whatever\n"
    "             the files' SAUCE records name: IBM VGA (8 x 16), IBM EGA (8 x 14),\n"
    "             IBM VGA50 or IBM EGA43 (8 x 8); its cell height is the picture's\n"
    "             row height. Without it each file is drawn in the font its SAUCE\n"
    "             record names, IBM VGA for others; a file's own font (XBin, ADF,\n"
    "             IDF) wins over both\n"
    "  --ice      the blink bit as a bright background (iCE colours) for every file;\n"
    "             --ice=auto (the default) as each file's SAUCE record says\n"
    "  --no-sauce take no SAUCE record into account\n"
    "  --columns N  the width of ANSI and BIN files, 1 to 255 (default: SAUCE's,\n"
    "             else 80 for ANSI and 160 for BIN)\n"
    "  --scale N  with --png or --each: every pixel N x N (1 to 8)\n"
    "  --aspect   with --png or --each: the monitor's 4:3 shape, rows stretched the\n"
    "             sharp way\n"
    "  --each OUTDIR  every file on its own fresh canvas into its own file in OUTDIR,\n"
    "             on all processors: FILE.png (FILE.bin with --bin, FILE.txt with\n"
    "             --text); directories are walked, packs (.zip, .7z, .rar, .lha, .tar)\n"
    "             opened, their members under the pack's name. Exit status 1 when a\n"
    "             file failed (each is named with its reason), 2 when none could start\n"
    "  --jobs N   with --each: N worker processes (default: one per processor)\n"
    "  --info     each file's format and SAUCE record (title, author, group, date,\n"
    "             data type, width, flags in words, font), a pack's members each;\n"
    "             --json: one JSON object a line\n"
    "  --help     this text\n"
    "  --version  the version, copyright and licence\n"
    "Long options take their value after = or as the next word, and may be\n"
    "shortened while they stay unambiguous. Options that contradict each other\n"
    "are refused.\n";

namespace detail {

// The long options, each with a value of its own above the short options', so
// that getopt_long's optopt names the one it refused.
enum RenderOption : int {
  kBin = 256,
  kText,
  kPng,
  kNineDot,
  kFont,
  kIce,
  kInfo,
  kJson,
  kEach,
  kJobs,
  kPlain,
  kVersion,
  kHelp,
  kOutput,
  kNoSauce,
  kColumns,
  kScale,
  kAspect,
};
inline constexpr option kRenderLongOptions[] = {
    {"bin", no_argument, nullptr, kBin},
    {"text", no_argument, nullptr, kText},
    {"png", required_argument, nullptr, kPng},
    {"nine-dot", no_argument, nullptr, kNineDot},
    {"font", required_argument, nullptr, kFont},
    {"ice", optional_argument, nullptr, kIce},
    {"info", no_argument, nullptr, kInfo},
    {"json", no_argument, nullptr, kJson},
    {"each", required_argument, nullptr, kEach},
    {"jobs", required_argument, nullptr, kJobs},
    {"plain", no_argument, nullptr, kPlain},
    {"output", required_argument, nullptr, kOutput},
    {"no-sauce", no_argument, nullptr, kNoSauce},
    {"columns", required_argument, nullptr, kColumns},
    {"scale", required_argument, nullptr, kScale},
    {"aspect", no_argument, nullptr, kAspect},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

inline std::string OptionName(int value) {
  if (value < 256) return std::string("-") + static_cast<char>(value);
  for (const option& o : kRenderLongOptions) {
    if (o.name && o.val == value) return std::string("--") + o.name;
  }
  return "?";
}

inline std::string_view ValueNeeded(int value) {
  switch (value) {
    case kPng: return "an output file";
    case kEach: return "an output directory";
    case kJobs:
    case kColumns:
    case kScale: return "a number";
    case kFont: return "a font name";
    default: return "a file (- for standard output)";
  }
}

// What getopt_long refused in `argument` (an option word): unknown, or the
// start of more than one long option.
inline std::string Refused(std::string_view argument) {
  if (!argument.starts_with("--")) return "unknown option " + std::string(argument);
  const std::string_view name = argument.substr(2, argument.find('=') - 2);
  std::string candidates;
  int count = 0;
  for (const option& o : kRenderLongOptions) {
    if (o.name && std::string_view(o.name).starts_with(name)) {
      candidates += std::string(count++ ? ", --" : "--") + o.name;
    }
  }
  if (count > 1) return "ambiguous option --" + std::string(name) + " (" + candidates + ")";
  return "unknown option " + std::string(argument);
}

}  // namespace detail

// False with a one-line reason for an unknown option, a missing or wrong
// value, options that contradict each other, or no file.
inline bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
  using namespace detail;
  const auto fail = [&](std::string message) {
    error = std::move(message);
    return false;
  };
  std::vector<int> outputs;  // --text, --bin, --png as given, for "choose one"
  std::string iceGiven;
  ::opterr = 0;
  ::optind = 0;  // a whole new scan, as for a fresh process
  for (;;) {
    const int value = ::getopt_long(argc, argv, ":ho:", kRenderLongOptions, nullptr);
    if (value == -1) break;
    switch (value) {
      case 'h':
      case kHelp: options.help = true; break;
      case kVersion: options.version = true; break;
      case kBin:
      case kText: outputs.push_back(value); break;
      case kPng:
        outputs.push_back(value);
        options.pngPath = ::optarg;
        break;
      case 'o':
      case kOutput:
        options.outputPath = ::optarg;
        options.outputNamed = true;
        break;
      case kPlain: options.plain = true; break;
      case kNineDot: options.art.nineDot = true; break;
      case kFont:
        if (*::optarg == '\0') return fail("--font needs a font name");
        options.font = ::optarg;
        break;
      case kNoSauce: options.art.sauce = false; break;
      case kAspect: options.art.aspect = true; break;
      case kColumns:
      case kScale: {
        const std::string digits = ::optarg;
        const unsigned long most = value == kColumns ? kWidestAnsi : 8;
        if (digits.empty() || digits.size() > 3 ||
            digits.find_first_not_of("0123456789") != std::string::npos ||
            std::stoul(digits) == 0 || std::stoul(digits) > most) {
          return fail(OptionName(value) + " needs a number from 1 to " + std::to_string(most));
        }
        if (value == kColumns) {
          options.art.columns = static_cast<std::uint32_t>(std::stoul(digits));
        } else {
          options.scale = static_cast<int>(std::stoul(digits));
        }
        break;
      }
      case kIce: {
        const std::string given = ::optarg ? "--ice=" + std::string(::optarg) : "--ice";
        if (::optarg && std::string_view(::optarg) != "auto") {
          return fail("--ice takes no value or =auto, not " + given);
        }
        if (!iceGiven.empty() && iceGiven != given) {
          return fail(iceGiven + " and " + given + ": choose one");
        }
        iceGiven = given;
        options.art.ice = ::optarg ? IceMode::Auto : IceMode::On;
        break;
      }
      case kInfo: options.info = true; break;
      case kJson: options.json = true; break;
      case kEach:
        options.each = true;
        options.eachDirectory = ::optarg;
        break;
      case kJobs: {
        const std::string digits = ::optarg;
        if (digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string::npos ||
            std::stoul(digits) == 0) {
          return fail("--jobs needs a number from 1 to 9999");
        }
        options.jobs = static_cast<unsigned>(std::stoul(digits));
        break;
      }
      case ':': return fail(OptionName(::optopt) + " needs " + std::string(ValueNeeded(::optopt)));
      default:
        if (::optopt >= 256) return fail(OptionName(::optopt) + " takes no value");
        if (::optopt != 0) return fail(Refused(OptionName(::optopt)) + " (try --help)");
        return fail(Refused(argv[::optind - 1]) + " (try --help)");
    }
  }
  for (int i = ::optind; i < argc; ++i) options.files.emplace_back(argv[i]);

  for (std::size_t i = 1; i < outputs.size(); ++i) {
    if (outputs[i] != outputs[0]) {
      return fail(OptionName(outputs[0]) + " and " + OptionName(outputs[i]) + ": choose one");
    }
  }
  const int chosen = outputs.empty() ? 0 : outputs[0];
  if (options.each && chosen == kPng)
    return fail("--each writes PNG files by itself: leave out --png");
  if (chosen == kText && !options.each) {
    return fail("--text goes with --each (text is the default otherwise)");
  }
  if (options.info && (options.each || chosen)) {
    return fail("--info prints records only: leave out --each, --png and --bin");
  }
  options.output = chosen == kBin                     ? RenderOutput::Bin
                   : chosen == kPng                   ? RenderOutput::Png
                   : chosen == kText || !options.each ? RenderOutput::Text
                                                      : RenderOutput::Png;
  const char* pictureOnly = options.art.nineDot  ? "--nine-dot"
                            : options.art.aspect ? "--aspect"
                            : options.scale != 1 ? "--scale"
                                                 : nullptr;
  if (pictureOnly && options.output != RenderOutput::Png) {
    return fail(std::string(pictureOnly) + " goes with --png or --each");
  }
  if (!options.font.empty() && options.output != RenderOutput::Png) {
    return fail("--font goes with --png or --each (pictures)");
  }
  if (options.plain && (options.output != RenderOutput::Text || options.info)) {
    return fail("--plain goes with text: leave out --bin, --png and --info");
  }
  if (options.outputNamed &&
      (options.each || options.info || options.output == RenderOutput::Png)) {
    return fail(options.each   ? "--each writes into OUTDIR: leave out -o"
                : options.info ? "--info prints to standard output: leave out -o"
                               : "--png names its own file: leave out -o");
  }
  if (options.jobs && !options.each) return fail("--jobs goes with --each");
  if (options.json && !options.info) return fail("--json goes with --info");
  if (!options.help && !options.version && options.files.empty()) {
    return fail("no file given (try --help)");
  }
  return true;
}

}  // namespace tools
