// A fresh temporary directory as the current directory for DOS file tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::dos {

class DosDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both paths are kept for TearDown, which has to restore the one and delete the other.
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "dos-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // mkdtemp replaces the X's inside pattern itself, so the real name is known only after the
    // call.
    root_ = pattern;
    std::filesystem::current_path(root_);
  }
  void TearDown() override {
    // Step out first, so that the directory being deleted is no longer the current one.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }
  static void Write(const std::string& hostName, const std::string& content) {
    std::ofstream(hostName, std::ios::binary) << content;
  }

  std::filesystem::path previous_;
  std::filesystem::path root_;
};

}  // namespace platform::dos
