#include "tools/each_jobs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tools/art_pack.h"
#include "tools/member_path.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// A pack's name without its pack extension: "ART.ZIP" -> "ART".
std::string PackStem(const std::string& name) {
  std::string stem = name;
  for (const char* end : {".tar.gz", ".tar.bz2", ".tar.xz"}) {
    const std::size_t length = std::strlen(end);
    if (stem.size() > length) {
      std::string tail = stem.substr(stem.size() - length);
      std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
      if (tail == end) return stem.substr(0, stem.size() - length);
    }
  }
  const std::size_t dot = stem.rfind('.');
  return dot == std::string::npos || dot == 0 ? stem : stem.substr(0, dot);
}

std::string Numbered(const std::string& name, int n) {
  return n == 1 ? name : name + "~" + std::to_string(n);
}

class Producer {
 public:
  Producer(const std::string& extension, const std::function<bool(EachJob&&)>& take)
      : names_(extension), take_(take) {}

  bool File(const std::string& path, const std::string& name) {
    EachJob job;
    job.label = path;
    job.source = path;
    job.output = names_.Take(name);
    return Hand(std::move(job));
  }

  // `name` is where the pack's members go, under the output directory.
  bool Pack(const std::string& path, const std::string& name) {
    bool going = true;
    std::string error;
    const bool whole = ReadArtPack(
        path,
        [&](PackMember&& member) {
          EachJob job;
          job.label = path + ":" + member.name;
          job.output = names_.Take(name + "/" + member.name);
          job.bytes = std::move(member.bytes);
          job.inMemory = true;
          job.problem = std::move(member.problem);
          return going = Hand(std::move(job));
        },
        error);
    if (!whole && going) {
      EachJob job;
      job.label = path;
      job.problem = "cannot read the pack: " + error;
      going = Hand(std::move(job));
    }
    return going;
  }

  bool Directory(const fs::path& root, const std::string& prefix) {
    std::vector<fs::path> files;
    std::error_code error;
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied,
                                          error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
      const fs::directory_entry& entry = *walk;
      if (entry.path().filename().string().starts_with('.')) {
        if (entry.is_directory() && !entry.is_symlink()) walk.disable_recursion_pending();
        continue;
      }
      std::error_code kind;
      if (entry.is_directory(kind)) continue;  // walked, or a link to one: not followed
      files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const std::string relative = file.lexically_relative(root).string();
      const std::string name = prefix.empty() ? relative : prefix + "/" + relative;
      const bool going =
          IsArtPack(file.string())
              ? Pack(file.string(),
                     (fs::path(name).parent_path() / PackStem(file.filename())).string())
              : File(file.string(), name);
      if (!going) return false;
    }
    return true;
  }

  std::size_t Taken() const { return taken_; }

 private:
  bool Hand(EachJob&& job) {
    ++taken_;
    return take_(std::move(job));
  }

  OutputNames names_;
  const std::function<bool(EachJob&&)>& take_;
  std::size_t taken_ = 0;
};

}  // namespace

std::string OutputNames::Take(const std::string& name) {
  const std::string path = PrintableName(SafeMemberPath(name));
  std::string made;  // the directories as made so far
  std::size_t start = 0;
  for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    const std::string named = path.substr(0, slash);
    auto moved = movedDirectories_.find(named);
    if (moved == movedDirectories_.end()) {
      const std::string part = path.substr(start, slash - start);
      std::string candidate;
      for (int n = 1;; ++n) {
        candidate = (made.empty() ? "" : made + "/") + Numbered(part, n);
        if (files_.count(candidate) == 0) break;
      }
      directories_.insert(candidate);
      moved = movedDirectories_.emplace(named, candidate).first;
    }
    made = moved->second;
  }
  const std::string base = (made.empty() ? "" : made + "/") + path.substr(start);
  std::string candidate;
  for (int n = 1;; ++n) {
    candidate = Numbered(base, n) + extension_;
    if (files_.count(candidate) == 0 && directories_.count(candidate) == 0) break;
  }
  files_.insert(candidate);
  return candidate;
}

bool IsPackInput(const std::string& path) {
  std::error_code ignored;
  return IsArtPack(path) && fs::is_regular_file(path, ignored);
}

std::size_t ProduceJobs(const std::vector<std::string>& inputs, const std::string& extension,
                        const std::function<bool(EachJob&&)>& take) {
  Producer producer(extension, take);
  for (const std::string& input : inputs) {
    const fs::path path(input);
    std::error_code ignored;
    std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..") {
      name = fs::weakly_canonical(path, ignored).filename().string();
    }
    bool going = true;
    if (fs::is_directory(path, ignored)) {
      going = producer.Directory(path, name);
    } else if (IsPackInput(input)) {
      going = producer.Pack(input, PackStem(name));
    } else {
      going = producer.File(input, name);
    }
    if (!going) break;
  }
  return producer.Taken();
}

}  // namespace tools
