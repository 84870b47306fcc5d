// DOS 48h/49h: the heap is the host's; it has room to spare.
#include <cstdlib>

#include "platform/dos/dos.h"

namespace platform::dos {

// What a 640 KiB machine would report at most; far above any threshold the
// programs test.
std::size_t LargestFreeBlock() {
  return 640 * 1024;
}

void* Allocate(std::size_t bytes) {
  return std::malloc(bytes);
}

// DOS frees by block; the size is the caller's own record.
void Release(void* block, std::size_t /*bytes*/) {
  std::free(block);
}

}  // namespace platform::dos
