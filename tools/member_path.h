// Names from outside (pack members, walked files) made fit to be output
// names under an output directory.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// A member's path made safe to use under an output directory: never empty,
// never absolute, no "." or ".." component, '\' read as '/'.
std::string SafeMemberPath(std::string_view name);

// Control bytes (below 20h, and 7Fh) replaced by '_', so that no output name
// holds what a terminal or a shell would act on.
std::string PrintableName(std::string_view name);

}  // namespace tools
