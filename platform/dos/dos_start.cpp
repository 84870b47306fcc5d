#include <utility>

#include "platform/dos/dos.h"

namespace platform::dos {
namespace {

std::string TheStartFile;

}  // namespace

const std::string& StartFile() {
  return TheStartFile;
}

void SetStartFile(std::string dosName) {
  TheStartFile = std::move(dosName);
}

}  // namespace platform::dos
