// The far end of a pty, for tests that play a terminal: a child process runs
// with the pty as its controlling terminal, standard input and output; the
// test reads what it writes and types to it. Whatever is still running at the
// end is killed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace testsupport {

class PtyTerminal {
 public:
  PtyTerminal() = default;
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;
  ~PtyTerminal() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Runs `child` (which must not return) on a new pty of `size`; everything
  // after this waits until `timeout` from now at the latest.
  template <typename Child>
  bool Start(const winsize& size, std::chrono::seconds timeout, Child&& child) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ioctl(master_, TIOCSWINSZ, &size) != 0) {
      return false;
    }
    const std::string slave = ptsname(master_);
    deadline_ = std::chrono::steady_clock::now() + timeout;
    child_ = fork();
    if (child_ < 0) return false;
    if (child_ == 0) {
      alarm(60);  // never outlives a test that lost it
      setsid();
      const int fd = open(slave.c_str(), O_RDWR);
      if (fd < 0) _exit(1);
      dup2(fd, STDIN_FILENO);
      dup2(fd, STDOUT_FILENO);
      close(fd);
      close(master_);
      child();
      _exit(1);
    }
    return true;
  }

  pid_t Child() const { return child_; }

  // What the child writes up to `mark` (left out), or to its end (an empty
  // mark); none when the mark did not come in time or before the end.
  std::optional<std::string> ReadUntil(std::string_view mark) {
    while (true) {
      const std::size_t found = mark.empty() ? std::string::npos : read_.find(mark);
      if (found != std::string::npos) {
        std::string bytes = read_.substr(0, found);
        read_.erase(0, found + mark.size());
        return bytes;
      }
      if (!Read(Left())) {
        if (!mark.empty() || !ended_) return std::nullopt;
        return std::exchange(read_, {});
      }
    }
  }

  // Reads what comes within `wait` (all of it kept for ReadUntil); false at
  // the end of the child's output.
  bool Drain(std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return true;
      if (!Read(left)) return !ended_;
    }
  }

  // What was read and not yet taken by ReadUntil, taken now.
  std::string TakeRead() { return std::exchange(read_, {}); }

  void Type(std::string_view bytes) const {
    if (write(master_, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
      perror("typing to the pty");
    }
  }

  // The child's wait status once its output has ended and it has exited;
  // none when that took longer than the time left.
  std::optional<int> Wait() {
    while (!ended_ && Read(Left())) {
    }
    int status = 0;
    while (child_ > 0) {
      const pid_t done = waitpid(child_, &status, WNOHANG);
      if (done == child_) {
        child_ = -1;
        return status;
      }
      if (done < 0 || Left().count() <= 0) return std::nullopt;
      usleep(1000);
    }
    return std::nullopt;
  }

  bool TimeLeft() const { return Left().count() > 0; }

 private:
  std::chrono::milliseconds Left() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ -
                                                                 std::chrono::steady_clock::now());
  }

  // One read of what there is within `wait`; false on a timeout or at the
  // end (EIO once the child has closed its side).
  bool Read(std::chrono::milliseconds wait) {
    if (ended_) return false;
    pollfd readable{master_, POLLIN, 0};
    if (wait.count() <= 0 || poll(&readable, 1, int(wait.count())) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    read_.append(buffer, std::size_t(n));
    return true;
  }

  int master_ = -1;
  pid_t child_ = -1;
  bool ended_ = false;
  std::string read_;
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace testsupport
