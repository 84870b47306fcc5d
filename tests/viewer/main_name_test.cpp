/*
 * Checks how a typed file name is upper-cased, the bytes of the escape sentinel, and which names
 * count as existing files. The last part runs in a fresh directory stocked with things that can be
 * found but must not all be accepted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_directory.h"
#include "viewer/main.h"

namespace viewer {
namespace {

TEST(UpperCaseName, OnlyAsciiSmallLettersChange) {
  // The backquote and the brace are the neighbours of a and z, so they catch a range that is one
  // too wide.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"foo.ans", "FOO.ANS"},
      {"MiXeD-09_{}.a`z", "MIXED-09_{}.A`Z"},
      {"\x84\x81\xE1"
       "caf\xE9",
       "\x84\x81\xE1"
       "CAF\xE9"},  // cp437 letters stay
      {"escapE\xF5", "ESCAPE\xF5"},
  };
  for (const auto& [name, upper] : cases)
    EXPECT_EQ(UpperCaseName(ShortString{name}).View(), upper) << name;
}

TEST(EscapeSentinel, IsTheSevenBytes) {
  // Its small letters matter: UpperCaseName leaves none, so an upper-cased name can never equal
  // it.
  EXPECT_EQ(EscapeSentinel.View(), std::string_view("\x65\x73\x63\x61\x70\x45\xF5", 7));
}

class FileExistsInDirectory : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.Entered());
    std::ofstream("foo.ans") << "hello";
    std::ofstream("caf\xE9.ans") << "not UTF-8 on the host";
    // With this file present, a refusal of *.ANS cannot come from a plain failure to find the
    // name.
    std::ofstream("*.ANS") << "a host name that looks like a wildcard";
    std::filesystem::create_directory("ARTDIR");
    std::ofstream("ARTDIR/inner.ans") << "x";
    ASSERT_EQ(::mkfifo("PIPE.ANS", 0600), 0);
    // Opens without trouble but is a device, so opening alone cannot be the test.
    std::filesystem::create_symlink("/dev/zero", "ZERO.ANS");
  }

 private:
  testsupport::TemporaryCurrentDirectory directory_{"main_name_test_"};
};

TEST_F(FileExistsInDirectory, OnlyRegularFilesThatOpen) {
  const std::pair<std::string, bool> cases[] = {
      {"", false},
      {" ", false},
      {"FOO.ANS", true},  // typed foo.ans, upper-cased: the platform matches without case
      {"foo.ans", true},
      {"MISSING.ANS", false},
      {"ARTDIR", false},
      {"ARTDIR/INNER.ANS", true},
      {"ARTDIR\\INNER.ANS", true},
      {"FOO.ANS/X", false},  // a name inside a file: no reader gets past it, root or not
      {"PIPE.ANS", false},
      {"ZERO.ANS", false},
      {"*.ANS", false},
      {"F?O.ANS", false},
      {"CAF\xE9.ANS", true},
  };
  for (const auto& [name, exists] : cases) EXPECT_EQ(FileExists(ShortString{name}), exists) << name;
}

}  // namespace
}  // namespace viewer
