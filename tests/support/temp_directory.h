// A fresh directory as the current one for as long as this lives; the
// previous current directory comes back and the directory goes, with all in
// it, at the end. Check Entered() before using it: on failure nothing changed.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class TemporaryCurrentDirectory {
 public:
  // `prefix` starts the directory's name, under the host's temporary directory.
  explicit TemporaryCurrentDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TemporaryCurrentDirectory() {
    if (!Entered()) return;
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryCurrentDirectory(const TemporaryCurrentDirectory&) = delete;
  TemporaryCurrentDirectory& operator=(const TemporaryCurrentDirectory&) = delete;

  bool Entered() const { return !path_.empty(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace testsupport
