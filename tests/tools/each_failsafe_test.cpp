// --each against what attacks a collection run: signals at chosen moments,
// a full disk, links planted in the output directory, hostile names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/cp437.h"
#include "tests/support/file_size_limit.h"
#include "tests/tools/pack_writer.h"
#include "tests/tools/png_reader.h"
#include "tests/tools/render_tool_fixture.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

class EachFailSafe : public RenderTool {
 protected:
  void SetUp() override {
    RenderTool::SetUp();
    fs::create_directories(Path("tmp"));
  }

  // Starts the tool with TMPDIR inside the test's directory and standard
  // error into err.txt; with `ignoreInterrupt` SIGINT ignored from the start.
  pid_t Start(const std::vector<std::string>& arguments, bool ignoreInterrupt = false) const {
    const std::string binary = std::string(BINARY_DIR) + "/tools/dadodezi-render";
    const std::string err = Path("err.txt"), tmp = Path("tmp");
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("TMPDIR", tmp.c_str(), 1);
      if (ignoreInterrupt) ::signal(SIGINT, SIG_IGN);
      const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 2);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      std::vector<char*> argv{const_cast<char*>(binary.c_str())};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(binary.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }
  // The exit status, or 1000 + the signal that ended it.
  static int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }
  int RunEach(const std::vector<std::string>& arguments) const { return Wait(Start(arguments)); }

  // Waits (at most 20 s) until `path` exists.
  static bool AwaitPath(const std::function<bool()>& there) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!there()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::vector<std::string> ErrorLines() const {
    std::vector<std::string> lines;
    std::ifstream in(Path("err.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Every file under `root`, hidden ones and links too, relative to it.
  static std::vector<std::string> EntriesUnder(const fs::path& root) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_directory() || entry.is_symlink()) {
        entries.push_back(entry.path().lexically_relative(root).string());
      }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  // A pack that takes a while: a small first member, then `heavy` members
  // of 16 MiB that each take the loader some time.
  void WriteSlowPack(const std::string& name, int heavy) const {
    Members members{{"FIRST.ANS", "\x1b[1;32mfirst\r\n"}};
    std::string lines;
    for (int i = 0; i < (16 << 20) / 8; ++i) lines += "\x1b[31mab\r\n";
    for (int i = 0; i < heavy; ++i) members.emplace_back("HEAVY" + std::to_string(i) + ".ANS", lines);
    WriteZip(Path(name), members);
  }
};

TEST_F(EachFailSafe, ASignalEndsTheRunWithOneLineAndLeavesNothingBehind) {
  WriteSlowPack("SLOW.ZIP", 12);
  enum class Moment { ScratchMade, FirstPicture };
  struct Case {
    int signal;
    Moment moment;
    int status;
  };
  for (const Case& c : {Case{SIGINT, Moment::ScratchMade, 130}, Case{SIGTERM, Moment::ScratchMade, 143},
                        Case{SIGINT, Moment::FirstPicture, 130},
                        Case{SIGTERM, Moment::FirstPicture, 143}}) {
    fs::remove_all(Path("out"));
    const pid_t pid = Start({"--each", Path("out"), "--jobs", "2", Path("SLOW.ZIP")});
    ASSERT_TRUE(AwaitPath([&] {
      if (c.moment == Moment::FirstPicture) return fs::exists(Path("out/SLOW/FIRST.ANS.png"));
      return !fs::is_empty(Path("tmp"));
    }));
    ::kill(pid, c.signal);
    EXPECT_EQ(Wait(pid), c.status) << c.signal;
    const std::vector<std::string> lines = ErrorLines();
    ASSERT_EQ(lines.size(), 1u) << Error();
    EXPECT_EQ(lines[0].rfind("dadodezi-render: interrupted: ", 0), 0u) << lines[0];
    EXPECT_TRUE(fs::is_empty(Path("tmp"))) << c.signal;
    if (!fs::exists(Path("out"))) continue;
    for (const std::string& entry : EntriesUnder(Path("out"))) {
      EXPECT_EQ(fs::path(entry).filename().string().front() == '.', false) << entry;
      EXPECT_TRUE(testing_png::ReadPng(Path("out/" + entry))) << entry;
    }
  }
}

TEST_F(EachFailSafe, ASignalIgnoredAtTheStartStaysIgnored) {
  WriteSlowPack("SLOW.ZIP", 3);
  const pid_t pid = Start({"--each", Path("out"), "--jobs", "2", Path("SLOW.ZIP")}, true);
  ASSERT_TRUE(AwaitPath([&] { return fs::exists(Path("out/SLOW/FIRST.ANS.png")); }));
  ::kill(pid, SIGINT);
  EXPECT_EQ(Wait(pid), 0) << Error();
  EXPECT_NE(Error().find("4 rendered, 0 skipped, 0 failed (of 4 files)"), std::string::npos) << Error();
}

TEST_F(EachFailSafe, AFullDiskLeavesNoPictureAndSaysWhy) {
  fs::create_directories(Path("art"));
  Write("art/ONE.ANS", "one");
  WriteZip(Path("art/PACK.ZIP"), {{"TWO.ANS", "two"}});
  int status = 0;
  {
    const testsupport::FileSizeLimit full(16000);  // a .BIN is 32000 bytes
    status = RunEach({"--each", Path("out"), "--bin", Path("art")});
  }
  EXPECT_EQ(status, 1);
  const std::string error = Error();
  EXPECT_NE(error.find("art/ONE.ANS: cannot write art/ONE.ANS.bin: File too large"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("PACK.ZIP:TWO.ANS: cannot write art/PACK/TWO.ANS.bin: File too large"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("0 rendered, 0 skipped, 2 failed (of 2 files)"), std::string::npos) << error;
  EXPECT_TRUE(EntriesUnder(Path("out")).empty());
  EXPECT_TRUE(fs::is_empty(Path("tmp")));
}

TEST_F(EachFailSafe, LinksInTheOutputDirectoryAreReplacedOrRefusedNeverFollowed) {
  Write("ok.ans", "ok");
  Write("victim", "precious");
  fs::create_directories(Path("elsewhere"));
  WriteZip(Path("PACK.ZIP"), {{"A.ANS", "a"}, {"sub/B.ANS", "b"}});
  fs::create_directories(Path("out"));
  fs::create_symlink(Path("victim"), Path("out/ok.ans.png"));
  fs::create_symlink(Path("elsewhere"), Path("out/PACK"));
  EXPECT_EQ(RunEach({"--each", Path("out"), Path("ok.ans"), Path("PACK.ZIP")}), 1);
  std::ifstream victim(Path("victim"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "precious");
  EXPECT_FALSE(fs::is_symlink(Path("out/ok.ans.png")));
  EXPECT_TRUE(testing_png::ReadPng(Path("out/ok.ans.png")));
  EXPECT_TRUE(fs::is_empty(Path("elsewhere")));
  const std::string error = Error();
  EXPECT_NE(error.find("PACK.ZIP:A.ANS: cannot write PACK/A.ANS.png: PACK: a link in the output "
                       "directory, not followed"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("1 rendered, 0 skipped, 2 failed (of 3 files)"), std::string::npos) << error;

  // The output directory itself may be a link the user chose.
  fs::create_symlink(Path("elsewhere"), Path("chosen"));
  EXPECT_EQ(RunEach({"--each", Path("chosen"), Path("ok.ans")}), 0) << Error();
  EXPECT_TRUE(fs::is_regular_file(Path("elsewhere/ok.ans.png")));
}

TEST_F(EachFailSafe, HostileNamesAreShownEscapedAndNeverReachOutputNames) {
  const std::string title = "\x1b]2;owned\x07\x1b[5m.ANS";
  const std::string longName(4000, 'L');
  WriteZip(Path("PACK.ZIP"), {{title, "t"}, {longName + ".ANS", "l"}});
  fs::create_directories(Path("art"));
  ASSERT_EQ(::mkfifo(Path("art/" + title).c_str(), 0600), 0);
  EXPECT_EQ(RunEach({"--each", Path("out"), "--text", Path("PACK.ZIP"), Path("art")}), 1);
  const std::string error = Error();
  EXPECT_EQ(error.find_first_of("\x1b\x07"), std::string::npos) << error;
  EXPECT_NE(error.find("art/\\x1B]2;owned\\x07\\x1B[5m.ANS: not a readable regular file"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find(": File name too long\n"), std::string::npos) << error.substr(error.size() - 200);
  EXPECT_EQ(EntriesUnder(Path("out")), std::vector<std::string>{"PACK/_]2;owned__[5m.ANS.txt"});
}

TEST_F(EachFailSafe, MembersThatNameNoFileOrMeetAnothersDirectoryAreDealtWith) {
  WritePack(Path("SLASH.TAR"), {{"A.ANS", "a"}, {"/", "x"}, {"B.ANS", "b"}}, true);
  WriteZip(Path("FIRST.ZIP"), {{"F", "f"}, {"F.png/G.ANS", "g"}});
  WriteZip(Path("LAST.ZIP"), {{"F.png/G.ANS", "g"}, {"F", "f"}});
  EXPECT_EQ(RunEach({"--each", Path("out"), Path("SLASH.TAR"), Path("FIRST.ZIP"), Path("LAST.ZIP")}),
            0)
      << Error();
  EXPECT_EQ(EntriesUnder(Path("out")),
            (std::vector<std::string>{"FIRST/F.png", "FIRST/F.png~2/G.ANS.png",
                                      "LAST/F.png/G.ANS.png", "LAST/F~2.png", "SLASH/A.ANS.png",
                                      "SLASH/B.ANS.png"}));
  EXPECT_EQ(RunEach({"--each", Path("out"), "/dev/tty"}), 1);
  EXPECT_NE(Error().find("/dev/tty: not a readable regular file"), std::string::npos) << Error();
}

TEST_F(EachFailSafe, InfoAsJsonIsUtf8ForAnyFileName) {
  Write("caf\xe9.ans", "x");
  std::string out;
  EXPECT_EQ(Run("--info --json " + Path("caf\xe9.ans"), out), 0);
  EXPECT_NE(out.find("caf\\\\xE9.ans\",\"format\":\"ANSI\",\"sauce\":null}\n"), std::string::npos) << out;
  for (std::string_view rest = out; !rest.empty();) {
    const auto decoded = platform::cp437::DecodeUtf8(rest);
    ASSERT_TRUE(decoded) << out;
    rest.remove_prefix(decoded->length);
  }
}

}  // namespace
}  // namespace tools
