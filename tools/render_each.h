// dadodezi-render --each: every input on its own fresh canvas into its own
// output file, across worker processes, packs streamed to them member by
// member as they are read.
#pragma once

#include <string>
#include <vector>

#include "tools/render_art.h"

namespace tools {

enum class EachFormat { Png, Bin, Text };

struct EachOptions {
  std::string outputDirectory;
  EachFormat format = EachFormat::Png;
  ArtSettings art;      // SAUCE, iCE, 9-dot cells, aspect, columns
  int scale = 1;        // --scale N
  std::string font;     // a SAUCE font name for every picture; empty: each file's own
  bool plain = false;  // text without colours
  unsigned workers = 0;  // 0: one per processor
};

// Runs the whole command: a progress line on standard error when it is a
// terminal, each failure or skipped file with its name and reason, a summary
// line ("N rendered, M skipped, K failed"). Exit status 0 when no file
// failed (skipped ones are no failure), 1 when any failed, 2 when nothing
// could start; after SIGINT 130 and after SIGTERM 143, with one line that
// counts what was rendered, failed and left unfinished.
int RenderEach(const std::vector<std::string>& inputs, const EachOptions& options);

}  // namespace tools
