// dadodezi-render --each: every input on its own fresh canvas into its own
// output file, across worker processes, packs streamed to them member by
// member as they are read.
#pragma once

#include <string>
#include <vector>

namespace tools {

enum class EachFormat { Png, Bin, Text };
enum class IceMode { Off, On, Auto };  // Auto: as each file's SAUCE says

struct EachOptions {
  std::string outputDirectory;
  EachFormat format = EachFormat::Png;
  bool nineDot = false;
  std::string font;  // a SAUCE font name for every picture; empty: each file's own
  IceMode ice = IceMode::Off;
  bool plain = false;  // text without colours
  unsigned workers = 0;  // 0: one per processor
};

// Runs the whole command: a progress line on standard error when it is a
// terminal, each failure with its name and reason, a summary line. Exit
// status 0 when every file was rendered, 1 when any failed, 2 when nothing
// could start; after SIGINT 130 and after SIGTERM 143, with one line that
// counts what was rendered, failed and left unfinished.
int RenderEach(const std::vector<std::string>& inputs, const EachOptions& options);

}  // namespace tools
