/*
 * Checks how a directory becomes a numbered list of entries and how an entry's text is laid out.
 * CollectFileList reads the current directory, so the fixture enters an empty one of its own
 * before any file is made by its bare name. Lists are compared as text through FileListEntry and
 * handed to FreeFileList at the end.
 */
#include "viewer/filelist.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"
namespace viewer {
namespace {

std::string Dots(int n) {
  return std::string(n, '\xFA');
}

TEST(FileListEntry, NameFilledToTwelveThenThreeDotsThenTheSize) {
  // A.ANS needs 7 dots to reach twelve and 3 more, so 10, and its size starts in column 16. The
  // 20-character name gets just the 3, with its size in column 24. With 78 characters, 78 + 3 + 5
  // = 86 is cut to 80 and two dots remain.
  struct Case {
    std::string name;
    std::int32_t size;
    std::string entry;
  } cases[] = {
      {"A.ANS", 1234, "A.ANS" + Dots(10) + "1234"},
      {"ABCDEFGH.ANS", 7, "ABCDEFGH.ANS" + Dots(3) + "7"},
      {"X", 0, std::string("X").append(Dots(14)) + "0"},
      {"A-LONG-HOST-NAME.ANS", 99, "A-LONG-HOST-NAME.ANS" + Dots(3) + "99"},
      {"BIG.BIN", 2147483647, "BIG.BIN" + Dots(8) + "2147483647"},
      {std::string(78, 'N'), 12345, std::string(78, 'N') + Dots(2)},  // cut to 80
      {std::string(200, 'M'), 1, std::string(80, 'M')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatFileEntry(ShortString{c.name}, c.size).View(), c.entry);
  }
}

// Runs in a fresh directory of its own, as the current directory.
class FileListInDirectory : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(directory_.Entered()); }
  static void MakeFile(const std::string& name, std::size_t size) {
    std::ofstream(name, std::ios::binary) << std::string(size, 'x');
  }
  static std::vector<std::string> Entries(const FileList& list) {
    std::vector<std::string> entries;
    // Entries are numbered from 1 up to and including Count, while Slots starts at 0.
    for (int i = 1; i <= list.Count; ++i) entries.emplace_back(FileListEntry(list, i).View());
    return entries;
  }

 private:
  testsupport::TemporaryCurrentDirectory directory_{"filelist_test_"};
};

TEST_F(FileListInDirectory, OnlyOrdinaryFilesInTheSearchOrder) {
  MakeFile("b.ans", 10);
  MakeFile("A.ANS", 1234);
  MakeFile("noext", 0);
  MakeFile(".hidden", 5);
  std::filesystem::create_directory("SUBDIR");
  // A pipe and a link to a device are no directories, yet not ordinary files either. Opening a
  // pipe for reading with no writer would normally block, so the list must not try.
  ASSERT_EQ(::mkfifo("PIPE", 0600), 0);
  std::filesystem::create_symlink("/dev/null", "DEVICE");
  FileList list;
  CollectFileList(list);
  EXPECT_EQ(Entries(list),
            (std::vector<std::string>{"A.ANS" + Dots(10) + "1234", "b.ans" + Dots(10) + "10",
                                      "noext" + Dots(10) + "0"}));
  FreeFileList(list);
  EXPECT_EQ(list.Slots[0], nullptr);
}

TEST_F(FileListInDirectory, EmptyWhenNothingOrdinaryIsThere) {
  std::filesystem::create_directory("ONLY.DIR");
  MakeFile(".profile", 3);
  FileList list;
  CollectFileList(list);
  EXPECT_EQ(list.Count, 0);
  FreeFileList(list);
}

TEST_F(FileListInDirectory, StopsAt800AndCollectsTheSameTwice) {
  // Far more files than a list holds. Four digits make name order the same as number order, so
  // F0000 first and F0799 last show that the first 800 names were kept, not just any 800.
  for (int i = 0; i < 3000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.ANS", i);
    ::close(::open(name, O_CREAT | O_WRONLY, 0644));
  }
  // Both lists are alive at once, so neither may lean on storage of the other.
  FileList first, second;
  CollectFileList(first);
  CollectFileList(second);
  ASSERT_EQ(first.Count, 800);
  EXPECT_EQ(Entries(first), Entries(second));
  EXPECT_EQ(Entries(first).front(), "F0000.ANS" + Dots(6) + "0");
  EXPECT_EQ(Entries(first).back(), "F0799.ANS" + Dots(6) + "0");
  FreeFileList(first);
  FreeFileList(second);
}

}  // namespace
}  // namespace viewer
