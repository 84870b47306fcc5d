// dadodezi on a pty that plays a kitty which takes pictures through shared
// memory or temporary files but never reads them: whichever way the program
// ends (Esc, SIGTERM, a crash), no medium of its pictures is left in
// /dev/shm or the temporary directory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "platform/frame/font_system.h"
#include "tests/platform/terminal/pty_terminal.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

enum class Way { Esc, Terminate, Crash };

struct Case {
  const char* name;
  bool shared;  // shared memory taken; else temporary files only
  Way way;
};

// The kitty graphics answers (direct, file, shared memory), the pixel sizes,
// the device attributes that end the start-up query.
std::string Answers(bool shared) {
  return std::string("\x1b_Gi=31;OK\x1b\\\x1b_Gi=32;OK\x1b\\") +
         (shared ? "\x1b_Gi=33;OK\x1b\\" : "\x1b_Gi=33;EBADF:refused\x1b\\") +
         "\x1b[4;400;640t\x1b[6;16;8t\x1b[?62;c";
}

// The media of process `pid` still there: its shared memory objects, and
// anything at all in its temporary directory.
int MediaLeft(pid_t pid, const fs::path& temporary) {
  int count = 0;
  const std::string ours = "dadodezi-tty-graphics-protocol-" + std::to_string(pid) + "-";
  std::error_code noShm;  // where /dev/shm is missing, nothing is left in it
  for (const auto& entry : fs::directory_iterator("/dev/shm", noShm)) {
    count += entry.path().filename().string().starts_with(ours);
  }
  for (const auto& entry : fs::directory_iterator(temporary)) count += entry.exists();
  return count;
}

class KittyMediaExit : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    std::string error;
    if (!LoadSystemFont(error)) GTEST_SKIP() << "no pixels without a font: " << error;
    std::string name = (fs::temp_directory_path() / "kitty-media-exit-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    work_ = name;
    fs::create_directory(work_ / "tmp");
  }
  void TearDown() override {
    if (!work_.empty()) fs::remove_all(work_);
  }

  fs::path work_;
};

TEST_P(KittyMediaExit, NoMediumIsLeftBehind) {
  const Case& c = GetParam();
  const std::string program = std::string(BINARY_DIR) + "/viewer/dadodezi";
  const std::string art = std::string(SOURCE_DIR) + "/examples/SUNSET.ANS";
  const fs::path temporary = work_ / "tmp";
  testsupport::PtyTerminal terminal;
  ASSERT_TRUE(terminal.Start({25, 80, 640, 400}, std::chrono::seconds(30), [&] {
    const rlimit noCore{0, 0};  // the crash leaves no core file behind either
    setrlimit(RLIMIT_CORE, &noCore);
    if (chdir(work_.c_str()) != 0) _exit(1);
    setenv("TERM", "xterm-256color", 1);
    setenv("TMPDIR", temporary.c_str(), 1);
    setenv("DADODEZI_PRESENTER", "terminal", 1);
    unsetenv("TMUX");
    unsetenv("DADODEZI_GRAPHICS");
    // In the sanitizer build the crash must reach the program's own handler.
    const char* asan = getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + ":handle_segv=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    execl(program.c_str(), program.c_str(), art.c_str(), static_cast<char*>(nullptr));
  }));
  ASSERT_TRUE(terminal.ReadUntil("\x1b[c")) << "no start-up query";
  terminal.Type(Answers(c.shared));

  // The fade-in sends picture after picture through the medium; wait until
  // some are there unread.
  const std::string transmit = c.shared ? ",t=s;" : ",t=t;";
  std::string seen;
  while (terminal.TimeLeft() && (seen.find(transmit) == std::string::npos ||
                                 MediaLeft(terminal.Child(), temporary) == 0)) {
    ASSERT_TRUE(terminal.Drain(std::chrono::milliseconds(20))) << "dadodezi ended early";
    seen += terminal.TakeRead();
  }
  ASSERT_NE(seen.find(transmit), std::string::npos) << "no picture through the medium";
  ASSERT_GT(MediaLeft(terminal.Child(), temporary), 0) << "no unread medium to remove";

  const pid_t pid = terminal.Child();
  std::optional<int> status;
  if (c.way == Way::Esc) {
    // Esc leaves the picture for the file screen, Esc again the program; a
    // lone ESC is the key once the terminal has gone quiet after it.
    while (terminal.Drain(std::chrono::milliseconds(400)) && terminal.TimeLeft()) {
      terminal.Type("\x1b");
    }
    status = terminal.Wait();
    ASSERT_TRUE(status && WIFEXITED(*status)) << "status " << status.value_or(-1);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  } else {
    const int signal = c.way == Way::Terminate ? SIGTERM : SIGSEGV;
    kill(pid, signal);
    status = terminal.Wait();
    ASSERT_TRUE(status && WIFSIGNALED(*status)) << "status " << status.value_or(-1);
    EXPECT_EQ(WTERMSIG(*status), signal);
  }
  EXPECT_EQ(MediaLeft(pid, temporary), 0);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, KittyMediaExit,
                         ::testing::Values(Case{"SharedMemoryEsc", true, Way::Esc},
                                           Case{"SharedMemorySigterm", true, Way::Terminate},
                                           Case{"SharedMemoryCrash", true, Way::Crash},
                                           Case{"TemporaryFileEsc", false, Way::Esc},
                                           Case{"TemporaryFileSigterm", false, Way::Terminate},
                                           Case{"TemporaryFileCrash", false, Way::Crash}),
                         [](const ::testing::TestParamInfo<Case>& shown) {
                           return std::string(shown.param.name);
                         });

}  // namespace
}  // namespace platform
