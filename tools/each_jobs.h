// What dadodezi-render --each renders, as a stream: files as they are,
// directories walked (hidden entries skipped, links to directories not
// followed), packs read member by member. Each job is named after its input
// under the output directory, a pack's members under the pack's name, and
// no two jobs are given one output or an output where another's directory
// goes.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tools {

// One file to render: the name the user knows it by (a path, or
// PACK:MEMBER), where its output goes (relative to the output directory),
// and either the host file to read or the member's bytes.
struct EachJob {
  std::string label;
  std::string output;
  std::string source;  // a host file, when !inMemory
  std::string bytes;   // the member, when inMemory
  bool inMemory = false;
  std::string problem;  // already failed (a member that could not be unpacked)
};

// Output names, each unique: a name taken is given "~2", "~3" ... before its
// extension, a directory that would stand where an output file is (or the
// other way round) likewise.
class OutputNames {
 public:
  explicit OutputNames(std::string extension) : extension_(std::move(extension)) {}
  // `name` ("PACK/MEMBER.ANS") to its output ("PACK/MEMBER.ANS.png").
  std::string Take(const std::string& name);

 private:
  std::string extension_;
  std::set<std::string> files_, directories_;
  std::map<std::string, std::string> movedDirectories_;  // as named -> as made
};

// Whether the input names a pack (by its extension, and a regular file).
bool IsPackInput(const std::string& path);

// Hands every job of `inputs` to `take` in order, packs read as they are
// handed out; stops when `take` returns false. Returns how many were taken.
std::size_t ProduceJobs(const std::vector<std::string>& inputs, const std::string& extension,
                        const std::function<bool(EachJob&&)>& take);

}  // namespace tools
