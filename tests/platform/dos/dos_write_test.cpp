#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/platform/dos/dos_fixture.h"
#include "tests/support/file_size_limit.h"

namespace platform::dos {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Creates `name`, writes `content`, closes; the first error on the way.
Error CreateAndWrite(const std::string& name, const std::string& content) {
  Handle handle = 0;
  if (const Error error = CreateFile(name, handle); error != kNoError) return error;
  std::uint16_t done = 0;
  const Error written =
      WriteFile(handle, content.data(), static_cast<std::uint16_t>(content.size()), done);
  EXPECT_EQ(done, content.size());
  const Error closed = CloseFile(handle);
  return written != kNoError ? written : closed;
}

std::vector<std::string> Entries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

using DosWrite = DosDirectory;

// A new file is stored in capitals; an existing one in any case is the one
// replaced, the one in capitals first, never a second file beside it.
TEST_F(DosWrite, CreatesInCapitalsOrReplacesTheNameInAnyCase) {
  struct Case {
    std::vector<std::string> existing;  // host names already there
    std::string replaced;               // the entry that gets the new content
  };
  for (const auto& [existing, replaced] :
       {Case{{}, "RIRI.APP"}, Case{{"riri.app"}, "riri.app"}, Case{{"Riri.App"}, "Riri.App"},
        Case{{"RIRI.APP"}, "RIRI.APP"}, Case{{"riri.app", "RIRI.APP"}, "RIRI.APP"},
        Case{{"Riri.App", "riri.app"}, "Riri.App"}}) {
    const std::string label = existing.empty() ? "none" : existing.front();
    for (const std::string& name : existing) Write(name, "old " + name);
    ASSERT_EQ(CreateAndWrite("riri.app", "new\r\n"), kNoError) << label;
    std::vector<std::string> expected = existing;
    if (expected.empty()) expected.push_back(replaced);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected) << label;
    for (const std::string& name : expected) {
      EXPECT_EQ(Slurp(name), name == replaced ? "new\r\n" : "old " + name) << label;
      fs::remove(name);
    }
  }
}

// The new file takes the old one's place only when it is complete: a link
// of that name is replaced, never written through, and the mode stays.
TEST_F(DosWrite, ReplacesTheNameNotWhatALinkPointsAt) {
  Write("OTHER.TXT", "someone else's");
  fs::create_symlink("OTHER.TXT", "RIRI.APP");
  ASSERT_EQ(CreateAndWrite("riri.app", "new"), kNoError);
  EXPECT_FALSE(fs::is_symlink("RIRI.APP"));
  EXPECT_EQ(Slurp("RIRI.APP"), "new");
  EXPECT_EQ(Slurp("OTHER.TXT"), "someone else's");

  fs::remove("RIRI.APP");
  fs::create_symlink("NOWHERE.TXT", "RIRI.APP");
  ASSERT_EQ(CreateAndWrite("riri.app", "new"), kNoError);
  EXPECT_FALSE(fs::is_symlink("RIRI.APP"));
  EXPECT_FALSE(fs::exists("NOWHERE.TXT"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"OTHER.TXT", "RIRI.APP"}));

  for (const mode_t mode : {0600, 0640, 0604}) {
    ASSERT_EQ(::chmod("RIRI.APP", mode), 0);
    ASSERT_EQ(CreateAndWrite("riri.app", "again"), kNoError);
    struct stat info {};
    ASSERT_EQ(::stat("RIRI.APP", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(Slurp("RIRI.APP"), "again");
  }
}

// Until the handle closes the old file is what the name holds; ending with
// it open (a failed run) leaves the old file and no partial one.
TEST_F(DosWrite, OldFileStaysUntilTheNewOneIsClosed) {
  Write("RIRI.APP", "old");
  Handle handle = 0;
  ASSERT_EQ(CreateFile("riri.app", handle), kNoError);
  std::uint16_t done = 0;
  ASSERT_EQ(WriteFile(handle, "partial", 7, done), kNoError);
  EXPECT_EQ(Slurp("RIRI.APP"), "old");
  CloseAllFiles();
  EXPECT_EQ(Entries(), std::vector<std::string>{"RIRI.APP"});
  EXPECT_EQ(Slurp("RIRI.APP"), "old");
}

TEST_F(DosWrite, PathsKeepTheirDirectoriesAndCapitaliseOnlyTheNewName) {
  fs::create_directory("apps");
  ASSERT_EQ(CreateAndWrite("APPS\\new.app", "a"), kNoError);
  EXPECT_TRUE(fs::exists("apps/NEW.APP"));
  Handle handle = 0;
  EXPECT_EQ(CreateFile("missing\\x.app", handle), kPathNotFound);
}

TEST_F(DosWrite, FailuresComeBackAsDosErrors) {
  fs::create_directory("RIRI.APP");
  Handle handle = 0;
  EXPECT_EQ(CreateFile("riri.app", handle), kAccessDenied);

  // A FIFO without a reader must not wait for one.
  ASSERT_EQ(::mkfifo("PIPE.APP", 0600), 0);
  EXPECT_EQ(CreateFile("pipe.app", handle), kDriveNotReady);

  EXPECT_EQ(CreateFile("", handle), kFileNotFound);
  std::uint16_t done = 7;
  EXPECT_EQ(WriteFile(99, "x", 1, done), kInvalidHandle);
  EXPECT_EQ(done, 0);
}

// A full disk is a short write, not an error; the program gives up and the
// old file stays, the partial one gone.
TEST_F(DosWrite, FullDiskIsAShortWrite) {
  Write("RIRI.APP", "old");
  {
    const testsupport::FileSizeLimit full(4);
    Handle handle = 0;
    ASSERT_EQ(CreateFile("riri.app", handle), kNoError);
    std::uint16_t done = 99;
    EXPECT_EQ(WriteFile(handle, "abcdef", 6, done), kNoError);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(WriteFile(handle, "gh", 2, done), kNoError);
    EXPECT_EQ(done, 0);
    CloseAllFiles();
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"RIRI.APP"});
  EXPECT_EQ(Slurp("RIRI.APP"), "old");
}

// A file without its owner's write bit is read-only, for root too; an
// immutable file is one that nobody may write.
TEST_F(DosWrite, ReadOnlyFileIsAccessDenied) {
  Write("RIRI.APP", "old");
  ASSERT_EQ(::chmod("RIRI.APP", 0444), 0);
  Handle readOnly = 0;
  EXPECT_EQ(CreateFile("riri.app", readOnly), kAccessDenied);
  EXPECT_EQ(Slurp("RIRI.APP"), "old");
  ASSERT_EQ(::chmod("RIRI.APP", 0644), 0);

  if (std::system("chattr +i RIRI.APP 2>/dev/null") != 0) {
    GTEST_SKIP() << "chattr +i is not available on this file system";
  }
  Handle handle = 0;
  const Error error = CreateFile("riri.app", handle);
  ASSERT_EQ(std::system("chattr -i RIRI.APP"), 0);
  EXPECT_EQ(error, kAccessDenied);
  EXPECT_EQ(Slurp("RIRI.APP"), "old");
}

TEST_F(DosWrite, HandlesRunOutAndCloseAllFreesThem) {
  std::vector<Handle> handles;
  Error error = kNoError;
  for (int i = 0; i < 40 && error == kNoError; ++i) {
    Handle handle = 0;
    error = CreateFile(std::string("F").append(std::to_string(i)), handle);
    if (error == kNoError) handles.push_back(handle);
  }
  EXPECT_EQ(error, kTooManyOpenFiles);
  EXPECT_EQ(handles.size(), 15u);
  CloseAllFiles();
  std::uint16_t done = 0;
  EXPECT_EQ(WriteFile(handles.front(), "x", 1, done), kInvalidHandle);
  Handle again = 0;
  EXPECT_EQ(CreateFile("F0", again), kNoError);
  CloseAllFiles();
}

}  // namespace
}  // namespace platform::dos
