// dadodezi-render --info: each file's format and SAUCE record, the members of
// packs each on their own.
#pragma once

#include <string>
#include <vector>

namespace tools {

// 0 when every file was read, 1 when one could not be or its record is bad
// (it is still printed, with what is wrong), 2 when the output fails.
int PrintInfo(const std::vector<std::string>& files, bool json);

// The format a file is taken for, in words: "XBin", "not art (a GIF image)".
std::string FormatInWords(const std::string& path, const std::string& name);

}  // namespace tools
