// dadodezi-render --each: every input on its own fresh canvas into its own
// output file, across worker processes (the viewer's records are
// process-wide, so each worker is a process with its own machine).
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
  IceMode ice = IceMode::Off;
  unsigned workers = 0;  // 0: one per processor
};

// One file to render: where to read it, where its output goes, and the name
// the user knows it by (a path, or PACK:MEMBER).
struct RenderJob {
  std::string label;
  std::string source;
  std::string output;
  std::string problem;  // already failed (a pack member that could not be copied)
};

// Files as they are, directories walked (hidden entries skipped, links to
// directories not followed), packs opened into `scratch`. Outputs are named
// after the inputs under `options.outputDirectory`: a pack's members under
// the pack's name. False with `error` only when nothing can be listed.
bool CollectJobs(const std::vector<std::string>& inputs, const EachOptions& options,
                 const std::string& scratch, std::vector<RenderJob>& jobs, std::string& error);

// Runs the whole command: a progress bar on standard error when it is a
// terminal, each failure with its name and reason, a summary line. Exit
// status 0 when every file was rendered, 1 when any failed, 2 when nothing
// could start.
int RenderEach(const std::vector<std::string>& inputs, const EachOptions& options);

}  // namespace tools
