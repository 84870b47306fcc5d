// Loading into the canvas with the viewer's own loader: a host file, or a
// pack member's bytes.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// Why the host file can't be loaded ("no such file", "not a readable
// regular file", the system's reason), or empty when it can.
std::string WhyUnreadable(const std::string& path);

// Feeds the file to LoadAnsiFile on the current canvas, from the file's own
// directory by the name the viewer lists it under, so that any path fits the
// viewer's 255-character names. False with `error` when it can't.
bool LoadIntoCanvas(const std::string& path, std::string& error);

// One worker's loads through a name of its own in a private directory: a
// link to the host file, or a file holding the member's bytes (so the
// directory never holds more than one member a worker).
class ScratchLoader {
 public:
  ScratchLoader(std::string directory, unsigned worker);
  ~ScratchLoader();
  ScratchLoader(const ScratchLoader&) = delete;
  ScratchLoader& operator=(const ScratchLoader&) = delete;

  bool LoadFile(const std::string& path, std::string& error);
  bool LoadBytes(std::string_view bytes, std::string& error);
  // The host file or the member under the loader's own name, for loaders
  // that read a path: the path, or empty with `error`. Unplace removes it.
  std::string PlaceFile(const std::string& path, std::string& error);
  std::string PlaceBytes(std::string_view bytes, std::string& error);
  void Unplace();

 private:
  bool LoadOwnName(std::string& error);
  std::string directory_, name_;
};

}  // namespace tools
