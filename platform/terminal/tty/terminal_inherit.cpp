#include "platform/terminal/tty/terminal_inherit.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace platform {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
// tmux answers at once; a tmux that hangs must not hold the program up.
constexpr std::chrono::milliseconds kTmuxTimeout{1000};

// Runs a program with fixed arguments (no shell) and gives what it printed.
bool RunForOutput(const std::vector<const char*>& argv, std::string& output) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr,
                                   const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return false;
  }

  const auto deadline = std::chrono::steady_clock::now() + kTmuxTimeout;
  bool complete = false;
  char buffer[4096];
  while (!complete) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable{pipeFds[0], POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      complete = n == 0;
      break;
    }
    output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  if (!complete) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return complete && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// TMUX_PANE names our pane (%12); anything else is not passed on.
const char* OwnPane() {
  const char* pane = std::getenv("TMUX_PANE");
  if (!pane || pane[0] != '%' || pane[1] == '\0') return nullptr;
  for (const char* p = pane + 1; *p; ++p) {
    if (*p < '0' || *p > '9') return nullptr;
  }
  return pane;
}

}  // namespace

bool ReadTmuxPane(std::string& text, std::uint8_t& cursorRow, std::uint8_t& cursorColumn) {
  if (!std::getenv("TMUX")) return false;
  // One tmux run, two commands: the cursor on the first line, then the pane.
  std::vector<const char*> argv = {"tmux", "display-message", "-p"};
  const char* pane = OwnPane();
  if (pane) argv.insert(argv.end(), {"-t", pane});
  argv.insert(argv.end(), {"#{cursor_x} #{cursor_y}", ";", "capture-pane", "-p", "-e"});
  if (pane) argv.insert(argv.end(), {"-t", pane});
  argv.push_back(nullptr);

  std::string output;
  if (!RunForOutput(argv, output)) return false;
  const std::size_t lineEnd = output.find('\n');
  int x = 0;
  int y = 0;
  if (lineEnd == std::string::npos ||
      std::sscanf(output.substr(0, lineEnd).c_str(), "%d %d", &x, &y) != 2) {
    return false;
  }
  text = output.substr(lineEnd + 1);
  cursorColumn = static_cast<std::uint8_t>(std::clamp(x, 0, kColumns - 1));
  cursorRow = static_cast<std::uint8_t>(std::clamp(y, 0, kRows - 1));
  return true;
}

}  // namespace platform
