#include "tools/render_each.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "platform/pc/machine.h"
#include "platform/pc/null_presenter.h"
#include "tools/each_workers.h"
#include "tools/output_directory.h"
#include "tools/picture_fonts.h"
#include "tools/render_load.h"
#include "tools/render_output.h"
#include "tools/sauce.h"
#include "tools/shown_text.h"
#include "viewer/canvas.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

volatile sig_atomic_t interruption = 0;  // the first signal that asked to stop

void NoteInterrupt(int signal) {
  if (interruption == 0) interruption = signal;
}

// SIGINT and SIGTERM noted, not obeyed at once, so that the run can end the
// workers, tidy up and say what it did. A signal ignored at the start (a
// background job's SIGINT) stays ignored. No SA_RESTART: waits end on them.
void NoteInterrupts() {
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    ::sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction note {};
    note.sa_handler = NoteInterrupt;
    sigemptyset(&note.sa_mask);
    ::sigaction(signal, &note, nullptr);
  }
}

std::string Extension(EachFormat format) {
  switch (format) {
    case EachFormat::Png: return ".png";
    case EachFormat::Bin: return ".bin";
    case EachFormat::Text: return ".txt";
  }
  return "";
}

void Say(const std::string& message) {
  const std::string line = "dadodezi-render: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

SauceResult SauceOf(const EachJob& job) {
  if (!job.inMemory) return ReadSauce(job.source);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(job.bytes.data());
  return ParseSauce({bytes, job.bytes.size()}, job.bytes.size());
}

// What a job's outcome says back to the parent: empty when rendered, the
// reason when it failed, and a skipped file's reason after this mark.
constexpr std::string_view kSkipped = "skipped: ";

// What a worker does with one job: a fresh canvas, the file or member on
// it, the picture into its output. Empty, or why not.
class JobRenderer {
 public:
  JobRenderer(const EachOptions& options, PictureFonts fonts, const OutputDirectory& output,
              const std::string& scratch)
      : options_(options), fonts_(std::move(fonts)), output_(output), scratch_(scratch) {}

  std::string operator()(const EachJob& job, unsigned worker) {
    if (!machine_) machine_.emplace(platform::MachineOptions{}, presenter_);
    if (!loader_) loader_.emplace(scratch_, worker);
    viewer::InitCanvas();
    std::string error;
    const std::string placed =
        job.inMemory ? loader_->PlaceBytes(job.bytes, error) : loader_->PlaceFile(job.source, error);
    if (placed.empty()) return error;
    // The label's extension (a member's own) tells the format with SAUCE.
    const LoadedArt art = LoadArt(placed, job.label, options_.art);
    loader_->Unplace();
    if (art.outcome == ArtOutcome::Skipped) return std::string(kSkipped) + art.reason;
    if (art.outcome == ArtOutcome::Failed) return art.reason;
    const PictureLook look{options_.scale,
                           options_.plain ? TextColours::Plain : TextColours::Colours};
    std::string picture;
    switch (options_.format) {
      case EachFormat::Png: {
        // The font the record names (a file's own font, as XBin brings, wins).
        const bool wantsSauce = options_.art.sauce && options_.font.empty();
        const SauceResult sauce = wantsSauce ? SauceOf(job) : SauceResult{};
        if (!ArtPng(art, fonts_.For(sauce), look, picture, error)) return error;
        break;
      }
      case EachFormat::Bin: picture = ArtBin(art); break;
      case EachFormat::Text: picture = ArtText(art, look); break;
    }
    if (!output_.Write(job.output, picture, error)) return "cannot write " + job.output + ": " + error;
    return "";
  }

 private:
  const EachOptions& options_;
  PictureFonts fonts_;  // each worker's own copy loads the fonts its files name
  const OutputDirectory& output_;
  std::string scratch_;
  platform::NullPresenter presenter_;  // the machine only holds the canvas
  std::optional<platform::Machine> machine_;
  std::optional<ScratchLoader> loader_;
};

unsigned Processors() {
  cpu_set_t set;
  // The affinity mask counts the processors this process may run on, which can be fewer than the
  // machine has. The fallback may answer 0, so it is raised to 1.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// The progress line on a terminal: files ended and failed so far.
class Progress {
 public:
  Progress() : shown_(::isatty(2) == 1) {}
  void Failure(const std::string& label, const std::string& reason) {
    Clear();
    Say(ShownText(label) + ": " + ShownText(reason));
  }
  void Draw(std::size_t ended, std::size_t failed) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    std::fprintf(stderr, "\r%zu files, %zu failed", ended, failed);
    drawn_ = true;
  }
  void Clear() {
    if (drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
  }

 private:
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

// A private directory for the workers' loads, removed with everything in it.
struct Scratch {
  std::string path;
  Scratch() {
    std::error_code ignored;
    path = (fs::temp_directory_path(ignored) / "dadodezi-render-XXXXXX").string();
    if (::mkdtemp(path.data()) == nullptr) path.clear();
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
};

}  // namespace

int RenderEach(const std::vector<std::string>& inputs, const EachOptions& options) {
  NoteInterrupts();  // before anything is made that a signal would leave behind
  std::string error;
  PictureFonts fonts;
  if (options.format == EachFormat::Png && !fonts.Load(options.font, error)) {
    Say(error);
    return 2;
  }
  const OutputDirectory output(options.outputDirectory, error);
  if (!output.Opened()) {
    Say(ShownText(error));
    return 2;
  }
  const Scratch scratch;
  if (scratch.path.empty()) {
    Say("cannot make a temporary directory");
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  Progress progress;
  std::size_t ended = 0, failed = 0, skipped = 0;
  WorkerPool pool(
      options.workers ? options.workers : Processors(),
      [renderer = std::make_shared<JobRenderer>(options, std::move(fonts), output,
                                                scratch.path)](const EachJob& job, unsigned worker) {
        return (*renderer)(job, worker);
      },
      [&](const std::string& label, const std::string& problem) {
        ++ended;
        if (problem.starts_with(kSkipped)) {
          ++skipped;
          progress.Failure(label, problem);
        } else if (!problem.empty()) {
          ++failed;
          progress.Failure(label, problem);
        }
        progress.Draw(ended, failed);
      },
      interruption);
  std::string cannot;
  const std::size_t jobs = ProduceJobs(inputs, Extension(options.format), [&](EachJob&& job) {
    return pool.Hand(std::move(job), cannot);
  });
  const bool finished = cannot.empty() && pool.Drain();
  const std::size_t unfinished = finished ? 0 : pool.Stop();
  progress.Clear();
  if (interruption != 0) {
    Say("interrupted: " + std::to_string(ended - failed - skipped) + " rendered, " +
        std::to_string(skipped) + " skipped, " + std::to_string(failed) + " failed, " + std::to_string(unfinished) + " stopped unfinished, the rest not started");
    return 128 + interruption;
  }
  if (!cannot.empty()) {
    Say(cannot);
    return 2;
  }
  if (jobs == 0) {
    Say("no file to render");
    return 2;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr,
               "dadodezi-render: %zu rendered, %zu skipped, %zu failed (of %zu files), in %.2f s\n",
               ended - failed - skipped, skipped, failed, jobs, seconds);
  return failed ? 1 : 0;
}

}  // namespace tools
