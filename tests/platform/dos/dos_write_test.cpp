#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/platform/dos/dos_fixture.h"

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
// replaced, emptied first, never a second file beside it.
TEST_F(DosWrite, CreatesInCapitalsOrReplacesTheNameInAnyCase) {
  struct Case {
    std::string existing;  // host name already there, "" for none
    std::string expected;  // the one host entry afterwards
  };
  for (const auto& [existing, expected] :
       {Case{"", "RIRI.APP"}, Case{"riri.app", "riri.app"}, Case{"Riri.App", "Riri.App"},
        Case{"RIRI.APP", "RIRI.APP"}}) {
    if (!existing.empty()) Write(existing, std::string(1000, 'x'));
    ASSERT_EQ(CreateAndWrite("riri.app", "new\r\n"), kNoError) << existing;
    EXPECT_EQ(Entries(), std::vector<std::string>{expected}) << existing;
    EXPECT_EQ(Slurp(expected), "new\r\n") << existing;
    fs::remove(expected);
  }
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

// A full disk is a short write, not an error; what fitted stays.
TEST_F(DosWrite, FullDiskIsAShortWrite) {
  fs::create_symlink("/dev/full", "RIRI.APP");
  Handle handle = 0;
  ASSERT_EQ(CreateFile("riri.app", handle), kNoError);
  std::uint16_t done = 99;
  EXPECT_EQ(WriteFile(handle, "abc", 3, done), kNoError);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(CloseFile(handle), kNoError);
}

// Root ignores file modes; an immutable file is the read-only file it meets.
TEST_F(DosWrite, ReadOnlyFileIsAccessDenied) {
  Write("RIRI.APP", "old");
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
