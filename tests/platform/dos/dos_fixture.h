// A fresh temporary directory as the current directory for DOS file tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/temp_directory.h"

namespace platform::dos {

class DosDirectory : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(directory_.Entered()); }
  static void Write(const std::string& hostName, const std::string& content) {
    std::ofstream(hostName, std::ios::binary) << content;
  }

  testsupport::TemporaryCurrentDirectory directory_{"dos-"};
};

}  // namespace platform::dos
