#include "tools/each_workers.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tools {

namespace {

// Sends all of `data`; false when the other end is gone or a signal came
// while `stop` is set.
bool SendAll(int socket, const void* data, std::size_t size, const volatile sig_atomic_t& stop) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t sent = ::send(socket, p, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR && !stop) continue;
    if (sent <= 0) return false;
    p += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Reads exactly `size` bytes; false at the end of the stream or an error.
bool ReceiveAll(int socket, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::recv(socket, p, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool ReceiveString(int socket, std::string& text, std::uint64_t size) {
  text.resize(static_cast<std::size_t>(size));
  return ReceiveAll(socket, text.data(), text.size());
}

// The label goes too: a member's own extension tells its format.
struct JobHeader {
  std::uint64_t label = 0, output = 0, source = 0, bytes = 0;
  std::uint8_t inMemory = 0;
};

struct ResultHeader {
  std::uint8_t rendered = 0;
  std::uint64_t reason = 0;
};

constexpr sig_atomic_t kNeverStop = 0;

std::string WhyItEnded(int status) {
  if (WIFSIGNALED(status)) {
    return "the renderer crashed (signal " + std::to_string(WTERMSIG(status)) + ": " +
           strsignal(WTERMSIG(status)) + ")";
  }
  return "the renderer stopped (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
}

}  // namespace

WorkerPool::WorkerPool(std::size_t count, RenderInWorker render, JobEnded ended,
                       const volatile sig_atomic_t& stop)
    : count_(std::max<std::size_t>(1, count)),
      render_(std::move(render)),
      ended_(std::move(ended)),
      stop_(stop),
      workers_(count_) {}

WorkerPool::~WorkerPool() {
  for (Worker& worker : workers_) {
    if (worker.socket >= 0) ::close(worker.socket);  // a worker ends at the end of its stream
  }
  for (Worker& worker : workers_) {
    if (worker.pid > 0) ::waitpid(worker.pid, nullptr, 0);
  }
}

bool WorkerPool::Start(std::size_t index, std::string& error) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    error = std::string("cannot start a worker: ") + std::strerror(errno);
    return false;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    for (Worker& other : workers_) {
      if (other.socket >= 0) ::close(other.socket);
      other.socket = -1;
    }
    workers_[index].socket = ends[1];
    Serve(index);
  }
  ::close(ends[1]);
  if (pid < 0) {
    ::close(ends[0]);
    error = std::string("cannot start a worker: ") + std::strerror(errno);
    return false;
  }
  workers_[index] = Worker{pid, ends[0], false, {}};
  return true;
}

void WorkerPool::Serve(std::size_t index) {
  // Ctrl-C reaches the whole process group: the parent decides, and ends
  // the workers itself. A signal ignored at the start stays ignored.
  ::signal(SIGINT, SIG_IGN);
  struct sigaction term {};
  ::sigaction(SIGTERM, nullptr, &term);
  if (term.sa_handler != SIG_IGN) ::signal(SIGTERM, SIG_DFL);
  const int socket = workers_[index].socket;
  for (;;) {
    JobHeader header;
    EachJob job;
    if (!ReceiveAll(socket, &header, sizeof header) ||
        !ReceiveString(socket, job.label, header.label) ||
        !ReceiveString(socket, job.output, header.output) ||
        !ReceiveString(socket, job.source, header.source) ||
        !ReceiveString(socket, job.bytes, header.bytes)) {
      break;
    }
    job.inMemory = header.inMemory != 0;
    const std::string problem = render_(job, static_cast<unsigned>(index));
    job = EachJob{};  // the member's memory back before the next one comes
    const ResultHeader result{problem.empty(), problem.size()};
    if (!SendAll(socket, &result, sizeof result, kNeverStop) ||
        !SendAll(socket, problem.data(), problem.size(), kNeverStop)) {
      break;
    }
  }
  ::_exit(0);
}

void WorkerPool::Ended(Worker& worker) {
  ResultHeader result;
  std::string reason;
  if (!ReceiveAll(worker.socket, &result, sizeof result) ||
      !ReceiveString(worker.socket, reason, result.reason)) {
    Lost(worker);
    return;
  }
  worker.busy = false;
  ended_(worker.label, result.rendered ? std::string() : reason.empty() ? "failed" : reason);
}

void WorkerPool::Lost(Worker& worker) {
  ::close(worker.socket);
  int status = 0;
  while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
  }
  const bool busy = worker.busy;
  const std::string label = worker.label;
  worker = Worker{};
  if (busy) ended_(label, WhyItEnded(status));
}

void WorkerPool::Collect(bool block) {
  std::vector<pollfd> polled;
  std::vector<std::size_t> which;
  for (std::size_t i = 0; i < workers_.size(); ++i) {
    if (workers_[i].busy) {
      polled.push_back({workers_[i].socket, POLLIN, 0});
      which.push_back(i);
    }
  }
  if (polled.empty()) return;
  if (::poll(polled.data(), polled.size(), block ? -1 : 0) <= 0) return;  // EINTR: a signal
  for (std::size_t k = 0; k < polled.size(); ++k) {
    if (polled[k].revents != 0) Ended(workers_[which[k]]);
  }
}

bool WorkerPool::Hand(EachJob&& job, std::string& error) {
  if (!job.problem.empty()) {
    ended_(job.label, job.problem);
    return !stop_;
  }
  for (;;) {
    if (stop_) return false;
    Collect(false);
    auto free = std::find_if(workers_.begin(), workers_.end(),
                             [](const Worker& w) { return w.pid > 0 && !w.busy; });
    if (free == workers_.end()) {
      free = std::find_if(workers_.begin(), workers_.end(),
                          [](const Worker& w) { return w.pid <= 0; });
      if (free != workers_.end() &&
          !Start(static_cast<std::size_t>(free - workers_.begin()), error)) {
        const bool anyAlive = std::any_of(workers_.begin(), workers_.end(),
                                          [](const Worker& w) { return w.pid > 0; });
        if (!anyAlive) return false;
        free = workers_.end();
      }
    }
    if (free == workers_.end()) {
      Collect(true);
      continue;
    }
    Worker& worker = *free;
    worker.busy = true;
    worker.label = job.label;
    const JobHeader header{job.label.size(), job.output.size(), job.source.size(),
                           job.inMemory ? job.bytes.size() : 0, job.inMemory};
    const bool sent = SendAll(worker.socket, &header, sizeof header, stop_) &&
                      SendAll(worker.socket, job.label.data(), job.label.size(), stop_) &&
                      SendAll(worker.socket, job.output.data(), job.output.size(), stop_) &&
                      SendAll(worker.socket, job.source.data(), job.source.size(), stop_) &&
                      (!job.inMemory ||
                       SendAll(worker.socket, job.bytes.data(), job.bytes.size(), stop_));
    if (sent) return true;
    if (stop_) return false;
    Lost(worker);  // it ended while taking the job
    return true;
  }
}

bool WorkerPool::Drain() {
  for (;;) {
    if (stop_) return false;
    if (std::none_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.busy; })) {
      return true;
    }
    Collect(true);
  }
}

std::size_t WorkerPool::Stop() {
  struct sigaction term {};
  ::sigaction(SIGTERM, nullptr, &term);
  const int end = term.sa_handler == SIG_IGN ? SIGKILL : SIGTERM;
  std::size_t held = 0;
  for (Worker& worker : workers_) {
    if (worker.pid <= 0) continue;
    if (worker.busy) ++held;
    ::kill(worker.pid, end);
  }
  for (Worker& worker : workers_) {
    if (worker.pid <= 0) continue;
    ::close(worker.socket);
    while (::waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    worker = Worker{};
  }
  return held;
}

}  // namespace tools
