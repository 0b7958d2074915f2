#pragma once
// The process's heap policy for parsers, which allocate and free many small nodes per call.

namespace zel {

// Keeps freed memory in the heap (in every thread's arena) instead of handing it back to the
// system, which spares the next parse its page faults. Idempotent; cheap after the first call.
// What is kept is bounded over time: a thread of its own looks every few seconds and hands the
// free memory back once it passes some tens of megabytes, as after the reply of a large file,
// which would otherwise stay with the process (and with the window's engine, which shares it).
void keep_freed_memory();

}  // namespace zel
