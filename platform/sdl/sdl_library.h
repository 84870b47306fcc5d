// SDL2, loaded when the window or the sound first needs it, so that a
// program in a terminal loads none of SDL's libraries (some fifty, with the
// display and sound systems' own) and a system without SDL still runs it in
// a terminal, silent. The build needs SDL's headers only; the programs need
// libSDL2-2.0.so.0 at run time for a window or sound.
#pragma once

#include <SDL.h>

namespace platform {

// Every SDL function the window and the sound call, without the SDL_ prefix.
#define DADODEZI_SDL_FUNCTIONS(F)                                                                 \
  F(CloseAudioDevice)                                                                             \
  F(CreateRGBSurfaceWithFormatFrom)                                                               \
  F(CreateRenderer)                                                                               \
  F(CreateTexture) F(CreateThread) F(CreateWindow) F(DestroyRenderer) F(DestroyTexture)           \
      F(DestroyWindow) F(FillRect) F(FreeSurface) F(GL_GetProcAddress) F(GetCurrentVideoDriver)   \
          F(GetDisplayUsableBounds) F(GetRendererInfo) F(GetRendererOutputSize) F(GetWindowFlags) \
              F(GetWindowSurface) F(InitSubSystem) F(LockSurface) F(LockTexture)                  \
                  F(OpenAudioDevice) F(PauseAudioDevice) F(PollEvent) F(QuitSubSystem)            \
                      F(RenderClear) F(RenderCopy) F(RenderPresent) F(SetHint)                    \
                          F(SetRenderDrawColor) F(SetRenderTarget) F(SetTextureScaleMode)         \
                              F(SetWindowFullscreen) F(SetWindowIcon) F(SetWindowMinimumSize)     \
                                  F(SetWindowTitle) F(ShowWindow) F(StartTextInput)               \
                                      F(UnlockSurface) F(UnlockTexture) F(UpdateWindowSurface)    \
                                          F(WaitEventTimeout) F(WaitThread)

struct SdlLibrary {
#define DADODEZI_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  DADODEZI_SDL_FUNCTIONS(DADODEZI_SDL_POINTER)
#undef DADODEZI_SDL_POINTER
};

// Loads libSDL2 at the first call; nullptr when the system has none (or one
// without a function we call).
const SdlLibrary* LoadSdl();
// The loaded library: only after LoadSdl gave it.
const SdlLibrary& Sdl();

}  // namespace platform
