#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>

#include <cassert>

namespace platform {
namespace {

const SdlLibrary* Open() {
  // Kept for the rest of the process: SDL's threads may outlive any owner.
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  static SdlLibrary library;
  bool complete = true;
#define DADODEZI_SDL_LOOKUP(name)                                                       \
  library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, "SDL_" #name)); \
  complete = complete && library.name != nullptr;
  DADODEZI_SDL_FUNCTIONS(DADODEZI_SDL_LOOKUP)
#undef DADODEZI_SDL_LOOKUP
  return complete ? &library : nullptr;
}

}  // namespace

const SdlLibrary* LoadSdl() {
  static const SdlLibrary* const library = Open();
  return library;
}

const SdlLibrary& Sdl() {
  const SdlLibrary* library = LoadSdl();
  assert(library != nullptr);
  return *library;
}

}  // namespace platform
