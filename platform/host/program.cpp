#include "platform/host/program.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/bios/bios.h"
#include "platform/dos/run.h"
#include "platform/pc/machine.h"
#include "platform/sound/sound_sdl.h"
#include "platform/terminal/terminal_presenter.h"
#include "platform/window/window_presenter.h"

namespace platform {

namespace {

std::unique_ptr<Presenter> PickPresenter(std::string_view asked) {
  if (asked == "terminal") return MakeTerminalPresenter();
  if (asked == "window") return MakeWindowPresenter();
  if (::isatty(0) && ::isatty(1)) return MakeTerminalPresenter();
  return MakeWindowPresenter();
}

}  // namespace

int RunProgram(ProgramEntry entry, UnusableDisplay unusable) {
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
  const std::unique_ptr<SpeakerListener> sound = MakeSoundOutput();
  Machine machine({.clock = ClockMode::RealTime, .vga = presenter->Usable()}, *presenter);
  if (sound) machine.SetSpeakerListener(sound.get());
  std::uint8_t row = 0, column = 0;
  if (presenter->InheritScreen(machine.TextMemory(), row, column)) {
    bios::SetCursorPosition(row, column);
  }
  const int code = RunOn(machine, entry);
  presenter->Present(machine.Display());  // the last screen, before the host is restored
  return code;
}

}  // namespace platform
