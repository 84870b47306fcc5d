/*
 * Searches a prepared directory with FindFirst and FindNext and checks which entries come, in what
 * order, and with what attribute and size. The fixture mixes ordinary files with a hidden one, a
 * read-only one, a subdirectory, a FIFO and a dangling link, so that masks and patterns have
 * something to leave out. Search runs one search to its end and collects plain values for
 * comparison. The later tests step through records by hand, because they interleave searches,
 * change files between two steps or drop a search half way.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

struct Found {
  std::string name;
  std::uint8_t attribute;
  std::int32_t size;
  bool operator==(const Found&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The cast
// prints the attribute as a number, since a std::uint8_t would come out as a character.
void PrintTo(const Found& f, std::ostream* os) {
  *os << f.name << "/" << int(f.attribute) << "/" << f.size;
}

// Any error ends the loop, so a bad path would look like an empty result; the NOSUCH case calls
// FindFirst itself for that reason. Asking again after the end, or after no match at all, must
// still give kNoMoreFiles.
std::vector<Found> Search(const std::string& pattern, std::uint8_t attributes) {
  std::vector<Found> found;
  SearchRecord record;
  for (Error e = FindFirst(pattern, attributes, record); e == kNoError; e = FindNext(record)) {
    found.push_back({record.name, record.attribute, record.size});
  }
  EXPECT_EQ(FindNext(record), kNoMoreFiles);
  return found;
}

class DosSearch : public DosDirectory {
 protected:
  // The base class goes first: it enters the temporary directory in which the files are then made.
  void SetUp() override {
    DosDirectory::SetUp();
    Write("b.ans", "12345");
    Write("A.ANS", "");
    Write("noext", "1");
    Write(".hidden", "1");
    Write("caf\u00E9.ans", "12");
    Write("ro.txt", "abc");
    ::chmod("ro.txt", 0444);
    std::filesystem::create_directory("subdir");
    ::mkfifo("pipe", 0644);
    std::filesystem::create_symlink("missing", "dangling");
  }
};

TEST_F(DosSearch, OrdinaryFilesSortedByName) {
  // Attribute 20h is archive and 01h read-only, so ro.txt shows 21h. With the mask 21h the hidden
  // file, the subdirectory and the FIFO stay out.
  EXPECT_EQ(Search("*.*", 0x21), (std::vector<Found>{{"A.ANS", 0x20, 0},
                                                     {"b.ans", 0x20, 5},
                                                     {"caf\x82.ans", 0x20, 2},
                                                     {"noext", 0x20, 1},
                                                     {"ro.txt", 0x21, 3}}));
}

TEST_F(DosSearch, MasksAndPatterns) {
  const auto names = [](const std::vector<Found>& found) {
    std::vector<std::string> out;
    for (const Found& f : found) out.push_back(f.name);
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(Search("*.ANS", 0x21)), (Names{"A.ANS", "b.ans", "caf\x82.ans"}));
  EXPECT_EQ(names(Search("?.*", 0x21)), (Names{"A.ANS", "b.ans"}));
  EXPECT_EQ(names(Search("NO*", 0x21)), (Names{"noext"}));
  // 37h adds hidden, system and directory to the mask. The dangling link is still not listed.
  EXPECT_EQ(names(Search("*.*", 0x37)), (Names{".hidden", "A.ANS", "b.ans", "caf\x82.ans", "noext",
                                               "pipe", "ro.txt", "subdir"}));
  const auto directories = Search("SUB*", 0x10);
  ASSERT_EQ(directories.size(), 1u);
  EXPECT_EQ(directories[0].attribute, 0x10);
  EXPECT_TRUE(Search("SUB*", 0x21).empty());
  EXPECT_TRUE(Search("*.XYZ", 0x21).empty());
  SearchRecord record;
  EXPECT_EQ(FindFirst("NOSUCH\\*.*", 0x21, record), kPathNotFound);
}

TEST_F(DosSearch, SubdirectoryAndHugeSize) {
  Write("subdir/big", "");
  ASSERT_EQ(::truncate("subdir/big", 3LL << 30), 0);  // sparse, 3 GiB
  // 3 GiB is C0000000h, too big for the signed 32-bit size, so the largest positive value is
  // reported instead.
  EXPECT_EQ(Search("SUBDIR\\*.*", 0x21), (std::vector<Found>{{"big", 0x20, 0x7FFFFFFF}}));
}

TEST_F(DosSearch, TwoSearchesAtOnceKeepTheirPlaces) {
  SearchRecord first, second;
  ASSERT_EQ(FindFirst("*.*", 0x21, first), kNoError);
  ASSERT_EQ(FindFirst("*.ANS", 0x21, second), kNoError);
  ASSERT_EQ(FindNext(first), kNoError);
  EXPECT_EQ(first.name, "b.ans");
  ASSERT_EQ(FindNext(second), kNoError);
  EXPECT_EQ(second.name, "b.ans");
  ASSERT_EQ(FindNext(second), kNoError);
  EXPECT_EQ(second.name, "caf\x82.ans");
  // The second search has moved on twice since, yet the first continues after its own b.ans.
  ASSERT_EQ(FindNext(first), kNoError);
  EXPECT_EQ(first.name, "caf\x82.ans");
}

TEST_F(DosSearch, EntriesAreLookedAtAsTheyAreDelivered) {
  SearchRecord record;
  ASSERT_EQ(FindFirst("*.*", 0x21, record), kNoError);
  EXPECT_EQ(record.name, "A.ANS");
  ASSERT_EQ(::unlink("b.ans"), 0);  // gone before its turn: not delivered
  // The size grows from 1 to 5 after FindFirst, and the new one must be reported.
  Write("noext", "grown");
  ASSERT_EQ(FindNext(record), kNoError);
  EXPECT_EQ(record.name, "caf\x82.ans");
  ASSERT_EQ(FindNext(record), kNoError);
  EXPECT_EQ(record.name, "noext");
  EXPECT_EQ(record.size, 5);
}

TEST_F(DosSearch, SearchesDoNotKeepDirectoriesOpen) {
  // The directory iterator has a descriptor of its own open while it counts; that is so in both
  // counts and cancels out.
  const auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator{});
  };
  const auto before = openFiles();
  // Keeping one descriptor for each dropped search would add 20, well past the 4 allowed below.
  for (int i = 0; i < 20; ++i) {
    Search("*.*", 0x21);  // to the end
    SearchRecord dropped;
    ASSERT_EQ(FindFirst("*.*", 0x21, dropped), kNoError);  // dropped half way
  }
  EXPECT_LE(openFiles(), before + 4);  // the few searches kept for FindNext
}

}  // namespace
}  // namespace platform::dos
