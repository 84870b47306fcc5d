#include "platform/host/program.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/bios/bios.h"
#include "platform/dos/run.h"
#include "platform/pc/machine.h"
#include "platform/terminal/terminal_presenter.h"
#if DADODEZI_WITH_WINDOW
#include "platform/sound/sound_sdl.h"
#include "platform/window/window_presenter.h"
#endif

namespace platform {

namespace {

#if DADODEZI_WITH_WINDOW
std::unique_ptr<Presenter> MakeWindow() {
  return MakeWindowPresenter();
}
std::unique_ptr<SpeakerListener> MakeSound() {
  return MakeSoundOutput();
}
#else
// A build without SDL2: the terminal only, silent.
std::unique_ptr<Presenter> MakeWindow() {
  std::fputs("This build has no window (it was built without SDL2).\n", stderr);
  return nullptr;
}
std::unique_ptr<SpeakerListener> MakeSound() {
  return nullptr;
}
#endif

std::unique_ptr<Presenter> PickPresenter(std::string_view asked) {
  if (asked == "terminal") return MakeTerminalPresenter();
  if (asked == "window") return MakeWindow();
  if (::isatty(0) && ::isatty(1)) return MakeTerminalPresenter();
  return MakeWindow();
}

}  // namespace

int RunProgram(ProgramEntry entry, UnusableDisplay unusable) {
  // A write past `ulimit -f` fails like any other (the sound library's
  // shared memory then stays off) instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  const char* variable = std::getenv("DADODEZI_PRESENTER");
  const std::string_view asked = variable ? variable : "";
  if (!asked.empty() && asked != "terminal" && asked != "window") {
    std::fprintf(stderr, "DADODEZI_PRESENTER is \"%s\": use \"terminal\" or \"window\".\n",
                 variable);
    return 1;
  }
  const std::unique_ptr<Presenter> presenter = PickPresenter(asked);
  if (!presenter) {
    std::fputs(
        "Nothing to show the program on: run it in a terminal (standard input and output), or "
        "with a display for its window.\n",
        stderr);
    return 1;
  }
  if (!presenter->Usable() && unusable == UnusableDisplay::Refuse) return 1;
  const std::unique_ptr<SpeakerListener> sound = MakeSound();
  Machine machine({.clock = ClockMode::RealTime, .vga = presenter->Usable()}, *presenter);
  if (sound) machine.SetSpeakerListener(sound.get());
  std::uint8_t row = 0, column = 0;
  if (presenter->InheritScreen(machine.TextMemory(), row, column)) {
    bios::SetCursorPosition(row, column);
  }
  const int code = RunOn(machine, entry);
  presenter->Present(machine.Display());  // the last screen, before the host is restored
  presenter->HandBackKeys(bios::KeysUnread());
  return code;
}

}  // namespace platform
