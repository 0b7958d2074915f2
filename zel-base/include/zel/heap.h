#pragma once
// The process's heap policy for parsers, which allocate and free many small nodes per call.

namespace zel {

// Keeps freed memory in the heap (in every thread's arena) instead of handing it back to the
// system, which spares the next parse its page faults. Idempotent; cheap after the first call.
void keep_freed_memory();

}  // namespace zel
