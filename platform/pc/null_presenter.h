// A presenter that shows nothing and never has input or waits: for a machine
// that only holds memory and registers, as the tools, benchmarks and the
// canvas tests use it.
#pragma once

#include <chrono>

#include "platform/pc/presenter.h"

namespace platform {

class NullPresenter final : public Presenter {
 public:
  void Present(const DisplayState&) override {}
  void Poll(InputSink&) override {}
  void WaitForInput(std::chrono::nanoseconds) override {}
};

}  // namespace platform
