#include "zel/heap.h"

#include <malloc.h>

namespace zel {

void keep_freed_memory() {
  static const bool done = [] {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    return true;
  }();
  (void)done;
}

}  // namespace zel
