// The output directory of --each, written so that nothing in it is ever
// followed elsewhere or left half-written: directories under it are made
// and entered without following links, and each output is written unnamed
// (or under a hidden temporary name) and renamed into place once complete,
// replacing whatever entry had its name, a link included.
#pragma once

#include <string>
#include <string_view>

namespace tools {

class OutputDirectory {
 public:
  // Opens (and makes, with its parents) `path`, following links on the way:
  // the user named it. False from Opened() with `error` when it can't be.
  OutputDirectory(const std::string& path, std::string& error);
  ~OutputDirectory();
  OutputDirectory(const OutputDirectory&) = delete;
  OutputDirectory& operator=(const OutputDirectory&) = delete;
  bool Opened() const { return fd_ >= 0; }

  // `bytes` as the file `relative` ("a/b/NAME.png") under the directory.
  // On failure nothing is left of it and `error` says why, as the system
  // does ("No space left on device").
  bool Write(const std::string& relative, std::string_view bytes, std::string& error) const;

 private:
  int fd_ = -1;
};

}  // namespace tools
