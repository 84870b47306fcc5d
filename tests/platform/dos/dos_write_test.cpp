#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Runs `step` in a child process, killed by SIGKILL where `step` returns;
// true when the child got that far.
template <typename Step>
bool KilledAfter(Step step) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    step();
    ::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A kill -9 while the application is written leaves the old file and
// nothing beside it: the new one has no name until it is complete.
TEST_F(DosWrite, AKillWhileWritingLeavesNothingBehind) {
  Write("RIRI.APP", "old");
  EXPECT_TRUE(KilledAfter([] {
    Handle handle = 0;
    std::uint16_t done = 0;
    if (CreateFile("riri.app", handle) == kNoError) WriteFile(handle, "answers", 7, done);
  }));
  EXPECT_EQ(Entries(), std::vector<std::string>{"RIRI.APP"});
  EXPECT_EQ(Slurp("RIRI.APP"), "old");
}

// Hidden files that killed runs of older builds (or file systems without
// unnamed files) left are removed once their process has ended; a running
// process's and anything else stay.
TEST_F(DosWrite, HiddenFilesOfEndedProcessesAreRemoved) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string dead = ".RIRI.APP." + std::to_string(ended) + "-1";
  const std::string running = ".RIRI.APP." + std::to_string(::getpid() == 1 ? 2 : 1) + "-3";
  for (const std::string& name : {dead, running, std::string(".RIRI.APP.x-1"),
                                  std::string(".OTHER.APP." + std::to_string(ended) + "-1")}) {
    Write(name, "left");
  }
  ASSERT_EQ(CreateAndWrite("riri.app", "new"), kNoError);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(".RIRI.APP.x-1"));
  EXPECT_TRUE(fs::exists(".OTHER.APP." + std::to_string(ended) + "-1"));
  EXPECT_EQ(Slurp("RIRI.APP"), "new");
}

// A read-only file system is a write-protected disk (70 to the generator),
// whether RIRI.APP is there or not.
TEST_F(DosWrite, AReadOnlyFileSystemIsWriteProtected) {
  fs::create_directory("disk");
  if (::geteuid() != 0 || std::system("mount -t tmpfs -o size=64k tmpfs disk 2>/dev/null") != 0) {
    GTEST_SKIP() << "mounting a file system needs root";
  }
  Write("disk/RIRI.APP", "old");
  ASSERT_EQ(std::system("mount -o remount,ro disk"), 0);
  Handle handle = 0;
  const Error existing = CreateFile("disk\\riri.app", handle);
  const Error fresh = CreateFile("disk\\new.app", handle);
  ASSERT_EQ(std::system("umount disk"), 0);
  EXPECT_EQ(existing, kWriteProtected);
  EXPECT_EQ(fresh, kWriteProtected);
}

// In a directory the user may not write, a RIRI.APP the user may write is
// emptied and written in place, as DOS does; without one it is access
// denied. Root passes every permission check, so a child of another user
// tries it there.
TEST_F(DosWrite, AClosedDirectoryWithAWritableFileIsWrittenInPlace) {
  fs::create_directory("closed");
  Write("closed/RIRI.APP", "an older and longer application");
  const auto asUser = [](auto step) {
    if (::geteuid() != 0) return step();
    const uid_t nobody = 65534;
    if (::chmod(".", 0711) != 0 || ::chown("closed", nobody, nobody) != 0 || ::chown("closed/RIRI.APP", nobody, nobody) != 0) {
      return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(99);
      ::_exit(step());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(::chmod("closed", 0555), 0);
  const int inPlace = asUser([] { return static_cast<int>(CreateAndWrite("closed\\riri.app", "new")); });
  const int absent = asUser([] { return static_cast<int>(CreateAndWrite("closed\\other.app", "x")); });
  ASSERT_EQ(::chmod("closed", 0755), 0);
  EXPECT_EQ(inPlace, kNoError);
  EXPECT_EQ(Slurp("closed/RIRI.APP"), "new");
  EXPECT_EQ(absent, kAccessDenied);
  EXPECT_FALSE(fs::exists("closed/OTHER.APP"));
}

}  // namespace
}  // namespace platform::dos
