#include "tools/archive_library.h"

#include <dlfcn.h>

namespace tools {
namespace {

const ArchiveLibrary* Open() {
  // Kept for the rest of the process: packs are read until it ends.
  void* handle = dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  static ArchiveLibrary library;
  bool complete = true;
#define DADODEZI_ARCHIVE_LOOKUP(name)                                                         \
  library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, "archive_" #name)); \
  complete = complete && library.name != nullptr;
  DADODEZI_ARCHIVE_FUNCTIONS(DADODEZI_ARCHIVE_LOOKUP)
#undef DADODEZI_ARCHIVE_LOOKUP
  return complete ? &library : nullptr;
}

}  // namespace

const ArchiveLibrary* LoadArchive() {
  static const ArchiveLibrary* const library = Open();
  return library;
}

}  // namespace tools
