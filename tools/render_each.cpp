/*
 * Turns files, directories and packs into a flat list of jobs and renders them in forked worker
 * processes, so that a crash costs one job and not the run. CollectJobs fills the list, unpacking
 * packs into a scratch directory, and RenderEach then maps a shared Board and forks the workers.
 * Workers draw job numbers from a common counter and leave states and reasons on the board, while
 * the parent reaps them, replaces those that died early and reports. List, font and board must be
 * ready before the first fork, because the children work on inherited copies of the first two.
 */
#include "tools/render_each.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include "platform/frame/font_system.h"
#include "platform/pc/machine.h"
#include "platform/pc/null_presenter.h"
#include "tools/art_pack.h"
#include "tools/render_load.h"
#include "tools/render_output.h"
#include "tools/sauce.h"
#include "viewer/canvas.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Room for one job's reason on the board, with its terminating zero; longer reasons are cut to 199
// characters.
constexpr std::size_t kReasonBytes = 200;
enum : std::uint8_t { kPending = 0, kRendered = 1, kFailed = 2 };

// The handler only sets this flag; the parent's loop acts on it, because little else is allowed
// inside a signal handler.
volatile sig_atomic_t interrupted = 0;

void NoteInterrupt(int) {
  interrupted = 1;
}

std::string Extension(EachFormat format) {
  switch (format) {
    case EachFormat::Png: return ".png";
    case EachFormat::Bin: return ".bin";
    case EachFormat::Text: return ".txt";
  }
  return "";
}

// A pack's name without its pack extension: "ART.ZIP" -> "ART".
std::string PackStem(const std::string& name) {
  std::string stem = name;
  // Double endings are tried first, in any letter case: "ART.TAR.GZ" gives "ART", where cutting at
  // the last dot would leave "ART.TAR".
  for (const char* end : {".tar.gz", ".tar.bz2", ".tar.xz"}) {
    const std::size_t length = std::strlen(end);
    if (stem.size() > length) {
      std::string tail = stem.substr(stem.size() - length);
      std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
      if (tail == end) return stem.substr(0, stem.size() - length);
    }
  }
  const std::size_t dot = stem.rfind('.');
  // A name whose only dot is its first character is kept whole, so the stem does not become empty.
  return dot == std::string::npos || dot == 0 ? stem : stem.substr(0, dot);
}

// Appends to the caller's job vector and gives each job an output path no other job in the list
// has, so two workers never write the same file.
class JobList {
 public:
  JobList(const EachOptions& options, std::vector<RenderJob>& jobs)
      : directory_(options.outputDirectory), extension_(Extension(options.format)), jobs_(jobs) {}

  void Add(const std::string& label, const std::string& source, const std::string& outputName,
           const std::string& problem = "") {
    jobs_.push_back({label, source, UniqueOutput(outputName), problem});
  }

  // `name` is where the pack's members go, under the output directory.
  void AddPack(const std::string& path, const std::string& name, const std::string& scratch) {
    // Extracted members are named m0, m1 and so on in every pack, so each pack needs a scratch
    // directory of its own.
    static std::size_t packs = 0;
    const std::string into = scratch + "/p" + std::to_string(packs++);
    std::error_code ignored;
    fs::create_directories(into, ignored);
    std::string error;
    const bool whole = ExtractArtPack(
        path, into,
        [&](const PackMember& member) {
          Add(path + ":" + member.name, member.extracted, name + "/" + member.name,
              member.problem);
        },
        error);
    // A pack that breaks off keeps the jobs of the members already told of, and gets one more job
    // that carries the error and has no source.
    if (!whole) Add(path, "", name, "cannot read the pack: " + error);
  }

 private:
  std::string UniqueOutput(const std::string& name) {
    std::string candidate = name;
    // The second "a.ans" becomes "a.ans~2", the third "a.ans~3". Changed names join the set too,
    // so a real file called "a.ans~2" that comes later gets "a.ans~2~2".
    for (int n = 2; !used_.insert(candidate).second; ++n) {
      candidate = name + "~" + std::to_string(n);
    }
    return (fs::path(directory_) / (candidate + extension_)).string();
  }

  std::string directory_;
  std::string extension_;
  std::vector<RenderJob>& jobs_;
  std::set<std::string> used_;
};

// Gathers the whole tree first and sorts it, so that job order and the "~2" suffixes do not depend
// on the order in which the file system lists entries. The prefix keeps each input's outputs in a
// subdirectory of their own.
void CollectDirectory(const fs::path& root, const std::string& prefix, JobList& list,
                      const std::string& scratch) {
  std::vector<fs::path> files;
  std::error_code error;
  fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied,
                                        error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    const fs::directory_entry& entry = *walk;
    if (entry.path().filename().string().starts_with('.')) {
      // Skipping the entry alone would still let the walk go down into a hidden directory.
      if (entry.is_directory() && !entry.is_symlink()) walk.disable_recursion_pending();
      continue;
    }
    // The overloads with an error code do not throw. A dangling link is not a directory, so it
    // goes on the list as a file.
    std::error_code kind;
    if (entry.is_directory(kind) && !entry.is_symlink(kind)) continue;
    if (entry.is_directory(kind)) continue;  // a link to a directory: not followed
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string relative = file.lexically_relative(root).string();
    const std::string name = prefix.empty() ? relative : prefix + "/" + relative;
    if (IsArtPack(file.string())) {
      // Members go where the pack lay, under its stem: "art/x/PACK.ZIP" puts them below
      // "art/x/PACK".
      list.AddPack(file.string(), (fs::path(name).parent_path() / PackStem(file.filename())).string(),
                   scratch);
    } else {
      list.Add(file.string(), file.string(), name);
    }
  }
}

bool IceFor(const RenderJob& job, IceMode mode) {
  if (mode != IceMode::Auto) return mode == IceMode::On;
  // For a pack member the source is the extracted copy, so the record read is the member's own.
  const SauceResult sauce = ReadSauce(job.source);
  return sauce.status == SauceStatus::Found && sauce.record.IceColours();
}

// In a worker: one file on a fresh canvas into its output. Empty, or why not.
std::string RenderOne(const RenderJob& job, const EachOptions& options,
                      const platform::Font* font) {
  // Problems met while collecting become ordinary failed jobs here, so they are counted and
  // reported like the others.
  if (!job.problem.empty()) return job.problem;
  viewer::InitCanvas();
  std::string error;
  if (!LoadIntoCanvas(job.source, error)) return error;
  const bool ice = IceFor(job, options.ice);
  bool written = false;
  switch (options.format) {
    case EachFormat::Png:
      // The font pointer is set whenever the format is PNG: RenderEach returns before it forks if
      // none could be loaded.
      written = WriteCanvasPng(job.output, *font, options.nineDot, ice, error);
      break;
    case EachFormat::Bin: written = WriteCanvasBin(job.output, error); break;
    case EachFormat::Text: written = WriteCanvasText(job.output, ice, error); break;
  }
  return written ? "" : error;
}

// What the workers and the parent share: the next job to take, each job's
// state and reason, each worker's job in hand.
struct Board {
  std::atomic<std::uint32_t> next{0};
  std::size_t jobs = 0, workers = 0;
  std::atomic<std::uint8_t>* state = nullptr;
  char* reasons = nullptr;
  std::atomic<std::int64_t>* inHand = nullptr;
};

// One shared anonymous mapping that holds the Board and its three arrays. It has to be made before
// the workers are forked, so that they inherit it at the same address and the pointers inside it
// hold in each process. The parent unmaps it when it leaves RenderEach.
class SharedBoard {
 public:
  SharedBoard(std::size_t jobs, std::size_t workers) {
    // One state byte and one reason slot for each job, one 64-bit number for each worker, and 64
    // spare bytes that cover the rounding below.
    bytes_ = sizeof(Board) + jobs * (1 + kReasonBytes) + workers * sizeof(std::int64_t) + 64;
    memory_ = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory_ == MAP_FAILED) {
      // get() then gives null, which the caller must test for.
      memory_ = nullptr;
      return;
    }
    auto* base = static_cast<char*>(memory_);
    board_ = new (base) Board;
    board_->jobs = jobs;
    board_->workers = workers;
    // The 64-bit numbers come right after the Board, rounded up to a multiple of 8. States and
    // reasons follow them, being bytes that need no alignment. -1 means no job in hand.
    auto* hands = reinterpret_cast<std::atomic<std::int64_t>*>(base + ((sizeof(Board) + 7) & ~7u));
    for (std::size_t w = 0; w < workers; ++w) new (&hands[w]) std::atomic<std::int64_t>(-1);
    board_->inHand = hands;
    auto* states = reinterpret_cast<std::atomic<std::uint8_t>*>(hands + workers);
    for (std::size_t j = 0; j < jobs; ++j) new (&states[j]) std::atomic<std::uint8_t>(kPending);
    board_->state = states;
    board_->reasons = reinterpret_cast<char*>(states + jobs);
  }
  ~SharedBoard() {
    if (memory_) ::munmap(memory_, bytes_);
  }
  SharedBoard(const SharedBoard&) = delete;
  SharedBoard& operator=(const SharedBoard&) = delete;
  Board* get() const { return board_; }

 private:
  void* memory_ = nullptr;
  std::size_t bytes_ = 0;
  Board* board_ = nullptr;
};

// The reason is written before the state is released, and the parent reads the state with acquire,
// so whoever sees kFailed also sees the full text. An empty reason means rendered. Called by the
// worker that has the job, or by the parent once that worker is gone.
void Finish(Board& board, std::size_t job, const std::string& reason) {
  char* slot = board.reasons + job * kReasonBytes;
  std::snprintf(slot, kReasonBytes, "%s", reason.c_str());
  board.state[job].store(reason.empty() ? kRendered : kFailed, std::memory_order_release);
}

// Takes jobs until the counter runs past the list. It must never return, or the child would carry
// on with the parent's code.
[[noreturn]] void Work(Board& board, std::size_t worker, const std::vector<RenderJob>& jobs,
                       const EachOptions& options, const platform::Font* font) {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  platform::NullPresenter presenter;  // the machine only holds the canvas
  platform::Machine machine(platform::MachineOptions{}, presenter);
  for (;;) {
    // fetch_add gives each number to one worker only. The counter ends above the job count, as
    // each worker draws one number too many before it stops.
    const std::uint32_t job = board.next.fetch_add(1);
    if (job >= jobs.size()) break;
    // Noted before the rendering starts, so that after a crash the parent knows which job to
    // blame.
    board.inHand[worker].store(job);
    Finish(board, job, RenderOne(jobs[job], options, font));
    board.inHand[worker].store(-1);
  }
  std::fflush(nullptr);
  ::_exit(0);
}

unsigned Processors() {
  cpu_set_t set;
  // The affinity mask counts the processors this process may run on, which can be fewer than the
  // machine has. The fallback may answer 0, so it is raised to 1.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// A progress bar on stderr, drawn only when that is a terminal. Failures are printed either way,
// and the bar is wiped first so that the message gets a clean line.
class Progress {
 public:
  explicit Progress(std::size_t total) : total_(total), shown_(::isatty(2) == 1) {}
  void Failure(const std::string& label, const char* reason) {
    Clear();
    std::fprintf(stderr, "dadodezi-render: %s: %s\n", label.c_str(), reason);
  }
  void Draw(std::size_t done) {
    if (!shown_) return;
    constexpr std::size_t kWidth = 40;
    // 10 of 80 jobs fill 10 * 40 / 80 = 5 of the 40 places.
    const std::size_t filled = total_ ? done * kWidth / total_ : kWidth;
    std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), done, total_);
    drawn_ = true;
  }
  void Clear() {
    if (drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
  }

 private:
  std::size_t total_;
  bool shown_;
  bool drawn_ = false;
};

}  // namespace

bool CollectJobs(const std::vector<std::string>& inputs, const EachOptions& options,
                 const std::string& scratch, std::vector<RenderJob>& jobs, std::string& error) {
  JobList list(options, jobs);
  for (const std::string& input : inputs) {
    const fs::path path(input);
    std::error_code ignored;
    std::string name = path.filename().string();
    // "art/" has no file name and "." says nothing, so the real directory's name is looked up to
    // serve as the output prefix.
    if (name.empty() || name == "." || name == "..") {
      name = fs::weakly_canonical(path, ignored).filename().string();
    }
    if (fs::is_directory(path, ignored)) {
      CollectDirectory(path, name, list, scratch);
    } else if (IsArtPack(input) && fs::is_regular_file(path, ignored)) {
      list.AddPack(input, PackStem(name), scratch);
    } else {
      // Paths that are neither a directory nor a regular pack file become jobs as they are, even
      // when nothing is there; one bad input then does not stop the others.
      list.Add(input, input, name);
    }
  }
  if (jobs.empty()) error = "no file to render";
  return !jobs.empty();
}

// Gives 2 when the run can't be set up, 130 when interrupted, 1 when a job failed and 0 otherwise.
int RenderEach(const std::vector<std::string>& inputs, const EachOptions& options) {
  std::string error;
  std::optional<platform::Font> font;
  if (options.format == EachFormat::Png) {
    font = platform::LoadSystemFont(error);
    if (!font) {
      std::fprintf(stderr, "dadodezi-render: %s\n", error.c_str());
      return 2;
    }
  }
  std::error_code made;
  fs::create_directories(options.outputDirectory, made);
  if (made || !fs::is_directory(options.outputDirectory)) {
    std::fprintf(stderr, "dadodezi-render: %s: cannot make the output directory\n",
                 options.outputDirectory.c_str());
    return 2;
  }
  std::string scratch = (fs::temp_directory_path(made) / "dadodezi-render-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so `scratch` holds the real path from here on.
  if (::mkdtemp(scratch.data()) == nullptr) {
    std::fprintf(stderr, "dadodezi-render: cannot make a temporary directory\n");
    return 2;
  }
  // Removes the extracted members on each way out of the function. They must last until the
  // workers have ended, since the jobs name them as sources.
  struct RemoveScratch {
    std::string path;
    ~RemoveScratch() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } removeScratch{scratch};

  std::vector<RenderJob> jobs;
  if (!CollectJobs(inputs, options, scratch, jobs, error)) {
    std::fprintf(stderr, "dadodezi-render: %s\n", error.c_str());
    return 2;
  }
  // Output names may contain directories, and these are made once here, before any worker needs
  // them.
  for (const RenderJob& job : jobs) {
    std::error_code ignored;
    fs::create_directories(fs::path(job.output).parent_path(), ignored);
  }

  const auto start = std::chrono::steady_clock::now();
  const std::size_t workers =
      std::min<std::size_t>(jobs.size(), options.workers ? options.workers : Processors());
  SharedBoard shared(jobs.size(), workers);
  if (!shared.get()) {
    std::fprintf(stderr, "dadodezi-render: cannot share memory with the workers\n");
    return 2;
  }
  Board& board = *shared.get();
  struct sigaction stop {};
  stop.sa_handler = NoteInterrupt;
  ::sigaction(SIGINT, &stop, nullptr);
  ::sigaction(SIGTERM, &stop, nullptr);

  std::vector<pid_t> pids(workers, -1);
  const auto spawn = [&](std::size_t worker) {
    // Text still buffered at the fork would be printed twice, by the parent and by the child's own
    // flush.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) Work(board, worker, jobs, options, font ? &*font : nullptr);
    // Only the parent gets here. A failed fork stores -1, which counts as no worker.
    pids[worker] = pid;
  };
  for (std::size_t w = 0; w < workers; ++w) spawn(w);

  Progress progress(jobs.size());
  std::vector<bool> reported(jobs.size(), false);
  std::size_t done = 0, failed = 0;
  // Goes over the whole board and counts each finished job once; `reported` remembers those
  // already told of.
  const auto report = [&] {
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      if (reported[j]) continue;
      const std::uint8_t state = board.state[j].load(std::memory_order_acquire);
      if (state == kPending) continue;
      reported[j] = true;
      ++done;
      if (state == kFailed) {
        ++failed;
        progress.Failure(jobs[j].label, board.reasons + j * kReasonBytes);
      }
    }
    progress.Draw(done);
  };

  std::size_t alive = 0;
  for (const pid_t pid : pids) alive += pid > 0 ? 1 : 0;
  while (alive > 0) {
    if (interrupted) {
      for (const pid_t pid : pids) {
        if (pid > 0) ::kill(pid, SIGTERM);
      }
    }
    int status = 0;
    pid_t pid;
    // Normally collects only workers that have already ended, so that the progress goes on. After
    // an interrupt it waits until no child is left.
    while ((pid = ::waitpid(-1, &status, interrupted ? 0 : WNOHANG)) > 0) {
      const auto worker = static_cast<std::size_t>(
          std::find(pids.begin(), pids.end(), pid) - pids.begin());
      if (worker == pids.size()) continue;
      pids[worker] = -1;
      --alive;
      const std::int64_t job = board.inHand[worker].load();
      // A worker killed by a signal can't record its own failure, so the parent does it from the
      // job number left in hand.
      if (job >= 0 && !WIFEXITED(status)) {
        Finish(board, static_cast<std::size_t>(job),
               WIFSIGNALED(status) ? "the renderer crashed (signal " +
                                         std::to_string(WTERMSIG(status)) + ")"
                                   : "the renderer stopped");
        board.inHand[worker].store(-1);
      }
      // A worker that ended normally has seen the counter pass the end, so only an early death
      // leads here. The new one takes over the same slot and the jobs not yet drawn.
      if (!interrupted && board.next.load() < jobs.size()) {
        spawn(worker);
        if (pids[worker] > 0) ++alive;
      }
    }
    report();
    if (alive > 0 && !interrupted) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // If no fork succeeds, the loop above never runs; the jobs are then closed as failures, and the
  // run ends with 1.
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    if (board.state[j].load() == kPending) Finish(board, j, "no worker could be started");
  }
  report();
  progress.Clear();
  if (interrupted) {
    std::fprintf(stderr, "dadodezi-render: interrupted after %zu of %zu files\n", done,
                 jobs.size());
    return 130;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "dadodezi-render: %zu of %zu files rendered, %zu failed, in %.2f s\n",
               done - failed, jobs.size(), failed, seconds);
  return failed ? 1 : 0;
}

}  // namespace tools
