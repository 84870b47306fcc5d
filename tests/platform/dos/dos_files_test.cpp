/*
 * Checks the translation of names between DOS and host bytes, the opening and reading of files by
 * DOS path, and the handing out of handles and heap blocks. The file tests run in the fixture's
 * temporary current directory, so the relative names they open are the ones Write stored.
 * ReadWhole takes a name through open, repeated reads and close, and the tables compare the error
 * and content it returns. Handles are a limited supply, so each test closes the ones it opens.
 */
#include <sys/stat.h>

#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

// Whole content through the DOS handle, or the open error.
struct Opened {
  Error error = kNoError;
  std::string content;
};
// A failed open returns at once with the content still empty, which is why the error rows in the
// tables expect "".
Opened ReadWhole(const std::string& name) {
  Opened result;
  Handle handle = 0;
  result.error = OpenForReading(name, handle);
  if (result.error != kNoError) return result;
  char buffer[7];  // small, so reads come in several chunks
  std::uint16_t done = 0;
  // End of file is a successful read of 0 bytes, not an error. The 7 bytes of "literal" fill the
  // buffer once, and a second read giving 0 ends the loop.
  do {
    EXPECT_EQ(ReadFile(handle, buffer, sizeof buffer, done), kNoError);
    result.content.append(buffer, done);
  } while (done > 0);
  EXPECT_EQ(CloseFile(handle), kNoError);
  return result;
}

TEST(DosNames, TranslateBothWays) {
  struct Case {
    std::string dos, host;
  };
  for (const auto& [dos, host] :
       {Case{"A.ANS", "A.ANS"}, Case{"caf\x82.ans", "caf\u00E9.ans"},
        Case{"\xDB\xB0", "\u2588\u2591"}, Case{"ART\\X.ANS", "ART/X.ANS"}}) {
    EXPECT_EQ(DosToHost(dos), host) << dos;
    // The way back leaves "/" alone, so the path row does not return to its DOS form.
    EXPECT_EQ(HostToDos(host), dos == "ART\\X.ANS" ? "ART/X.ANS" : dos) << host;
  }
  // Host bytes without a cp437 character stand for themselves.
  EXPECT_EQ(HostToDos("\xFF\xFEx"), "\xFF\xFEx");                // not UTF-8
  EXPECT_EQ(HostToDos("\xE6\x97\xA5.txt"), "\xE6\x97\xA5.txt");  // a character the font lacks
  EXPECT_EQ(HostToDos("\u263A"), "\x01");                        // the font has the smiley
  // 82h and 90h are the small and capital e acute of code page 437: ignoring case goes beyond
  // ASCII letters.
  EXPECT_TRUE(SameNameIgnoringCase("caf\x82.ans", "CAF\x90.ANS"));
  EXPECT_FALSE(SameNameIgnoringCase("A.ANS", "A.ANT"));
}

TEST_F(DosDirectory, OpensRegularFilesByAnyCaseAndRefusesTheRest) {
  Write("Mixed.Ans", "mixed");
  Write("caf\u00E9.ans", "cafe");
  Write("\xFFraw.ans", "raw");
  Write("\xE6\x97\xA5.ans", "sun");
  std::filesystem::create_directory("Sub");
  Write("Sub/Inner.txt", "inner");
  std::filesystem::create_directory("dir");
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  std::filesystem::create_symlink("/dev/null", "null");
  std::filesystem::create_symlink("Mixed.Ans", "link");
  // Host names holding a backslash: the path wins where it leads somewhere.
  Write("back\\slash.ans", "literal");
  Write("Sub\\Outer.txt", "outer");
  Write("Sub\\Inner.txt", "not the path");

  struct Case {
    std::string name;
    Error error;
    std::string content;
  };
  // A missing last part is kFileNotFound; a missing directory, or a file used as one, is
  // kPathNotFound. The explicit length 11 keeps the zero byte and the X in the name, so it can't
  // pass as MIXED.ANS.
  const Case cases[] = {
      {"Mixed.Ans", kNoError, "mixed"},
      {"MIXED.ANS", kNoError, "mixed"},
      {"mixed.ans", kNoError, "mixed"},
      {"CAF\x90.ANS", kNoError, "cafe"},
      {"\xFFRAW.ANS", kNoError, "raw"},  // a host name that is not UTF-8
      {HostToDos("\xE6\x97\xA5.ans"), kNoError, "sun"},
      {"SUB\\INNER.TXT", kNoError, "inner"},
      {"sub/inner.txt", kNoError, "inner"},
      {"BACK\\SLASH.ANS", kNoError, "literal"},
      {"SUB\\OUTER.TXT", kNoError, "outer"},
      {"sub/outer.txt", kFileNotFound, ""},  // "/" is never part of a name
      {(std::filesystem::current_path() / "Mixed.Ans").string(), kNoError, "mixed"},
      {"LINK", kNoError, "mixed"},
      {"NOPE.ANS", kFileNotFound, ""},
      {"NOPE\\X.ANS", kPathNotFound, ""},
      {"MIXED.ANS\\X", kPathNotFound, ""},
      {"*.ANS", kFileNotFound, ""},  // no wildcards in a name to open
      {"M?XED.ANS", kFileNotFound, ""},
      {"", kFileNotFound, ""},
      {"SUB\\", kFileNotFound, ""},
      {std::string("MIXED.ANS\0X", 11), kFileNotFound, ""},
      {"pipe", kAccessDenied, ""},  // must not wait for a writer
      {"dir", kAccessDenied, ""},
      {"null", kAccessDenied, ""},
  };
  for (const Case& c : cases) {
    const Opened opened = ReadWhole(c.name);
    EXPECT_EQ(opened.error, c.error) << c.name;
    EXPECT_EQ(opened.content, c.content) << c.name;
  }
}

TEST_F(DosDirectory, ExactNameWinsOverOtherCases) {
  Write("a.txt", "lower");
  Write("A.TXT", "upper");
  EXPECT_EQ(ReadWhole("a.txt").content, "lower");
  EXPECT_EQ(ReadWhole("A.TXT").content, "upper");
  // Neither entry matches exactly; "A" (41h) sorts before "a" (61h), so A.TXT is taken.
  EXPECT_EQ(ReadWhole("A.txt").content, "upper");  // the first by byte order
}

TEST_F(DosDirectory, HandlesComeAndGo) {
  Write("f", "x");
  Handle handles[15];
  // The same file is opened each time, so the limit counts handles, not files.
  for (Handle& handle : handles) ASSERT_EQ(OpenForReading("f", handle), kNoError);
  Handle more = 0;
  EXPECT_EQ(OpenForReading("f", more), kTooManyOpenFiles);
  for (Handle handle : handles) EXPECT_EQ(CloseFile(handle), kNoError);
  EXPECT_EQ(CloseFile(handles[0]), kInvalidHandle);

  char buffer[4];
  // Starts at a value other than 0 to show that a failed read resets the count.
  std::uint16_t done = 9;
  EXPECT_EQ(ReadFile(handles[0], buffer, sizeof buffer, done), kInvalidHandle);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(ReadFile(0, buffer, sizeof buffer, done), kInvalidHandle);
  EXPECT_EQ(CloseFile(999), kInvalidHandle);
}

TEST(DosMemory, HeapBlocks) {
  // More than 80 leaves room for the 81 asked for next; the release passes the same size as the
  // allocation.
  EXPECT_GT(LargestFreeBlock(), 80u);
  void* block = Allocate(81);
  ASSERT_NE(block, nullptr);
  Release(block, 81);
}

}  // namespace
}  // namespace platform::dos
