// A fresh machine on the virtual clock with the headless presenter.
#pragma once

#include <gtest/gtest.h>

#include "platform/testing/headless.h"
#include "platform/pc/machine.h"

namespace platform {

class VirtualMachine : public ::testing::Test {
 protected:
  HeadlessPresenter presenter;
  Machine machine{MachineOptions{}, presenter};
};

}  // namespace platform
