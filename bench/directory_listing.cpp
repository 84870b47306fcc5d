// The file screen's FileList in a directory of 100,000 files: one scan,
// collected and freed as the file screen does it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/temp_directory.h"
#include "viewer/filelist.h"

namespace {

void CollectFileListBench(benchmark::State& state) {
  const testsupport::TemporaryCurrentDirectory directory("bench-listing-");
  if (!directory.Entered()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const int files = static_cast<int>(state.range(0));
  for (int i = 0; i < files; ++i) {
    char name[32];
    // Five digits cover 0 to 99999, so 100,000 files get distinct names that still fit the DOS
    // form of eight characters and three.
    std::snprintf(name, sizeof name, "ART%05d.ANS", i);
    // O_EXCL makes a name that already exists an error, so the directory gets exactly the number
    // of files asked for.
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || ::write(fd, "x", 1) != 1) {
      state.SkipWithError("cannot create the files");
      return;
    }
    ::close(fd);
  }
  // Taken after the files are made, so the setup's memory isn't counted as the scan's. ru_maxrss
  // is a peak that never falls: a scan that stays below the earlier peak shows as 0.
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  std::int16_t count = 0;
  for (auto _ : state) {
    viewer::FileList list;
    viewer::CollectFileList(list);
    count = list.Count;
    viewer::FreeFileList(list);
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["entries"] = count;
  // Linux gives ru_maxrss in units of 1024 bytes, so this division yields megabytes.
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["scan_rss_mb"] =
      static_cast<double>(usage.ru_maxrss - before.ru_maxrss) / 1024.0;
}

}  // namespace

BENCHMARK(CollectFileListBench)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
