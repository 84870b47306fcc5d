// The worker processes of --each (the viewer's records are process-wide, so
// each worker is a process with its own machine). Jobs are handed to free
// workers one at a time over a socket each, a member's bytes with them, so
// what is in hand at once is bounded by the workers' count.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tools/each_jobs.h"

namespace tools {

// Empty when the job was rendered, else why not.
using RenderInWorker = std::function<std::string(const EachJob& job, unsigned worker)>;
// In the parent, as each job ends: its label and why it failed (or empty).
using JobEnded = std::function<void(const std::string& label, const std::string& problem)>;

class WorkerPool {
 public:
  // Up to `count` workers, started as jobs come; `stop` set (by a signal
  // handler) makes every wait give up.
  WorkerPool(std::size_t count, RenderInWorker render, JobEnded ended,
             const volatile sig_atomic_t& stop);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Hands the job to a free worker, waiting for one. False when stopped, or
  // with `error` when no worker can be started at all.
  bool Hand(EachJob&& job, std::string& error);
  // Waits until every job handed out has ended; false when stopped first.
  bool Drain();
  // Ends the workers now; returns how many jobs they still held.
  std::size_t Stop();

 private:
  struct Worker {
    pid_t pid = -1;
    int socket = -1;
    bool busy = false;
    std::string label;  // of the job in hand
  };
  bool Start(std::size_t index, std::string& error);
  // Takes what the workers have sent; waits for something when `block`.
  void Collect(bool block);
  void Ended(Worker& worker);
  void Lost(Worker& worker);
  [[noreturn]] void Serve(std::size_t index);

  std::size_t count_;
  RenderInWorker render_;
  JobEnded ended_;
  const volatile sig_atomic_t& stop_;
  std::vector<Worker> workers_;
  std::vector<char> received_;
};

}  // namespace tools
