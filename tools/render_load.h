// Loading a host file into the canvas with the viewer's own loader.
#pragma once

#include <string>

namespace tools {

// Why the file can't be loaded ("no such file", "not a readable regular
// file", ...), or empty when it can.
std::string WhyUnreadable(const std::string& path);

// Feeds the file to LoadAnsiFile on the current canvas, from the file's own
// directory, so that any path fits the viewer's 255-character names. False
// with `error` when it can't.
bool LoadIntoCanvas(const std::string& path, std::string& error);

}  // namespace tools
