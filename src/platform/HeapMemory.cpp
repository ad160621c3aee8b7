#include "platform/HeapMemory.h"

#include <cstdlib>  // names the C library
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <unistd.h>

#include <memory>
#endif

namespace platform {

void keepFreedHeapMemory() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // No give-back below 1 GiB of free top. Setting it stops glibc sliding the size from which a
    // block gets a mapping of its own (it rises toward 32 MiB as such blocks are freed), and a
    // block freed by unmapping stalls the thread as a give-back does: that size goes to its top at once.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // The heap's first pages are touched now, while nothing waits for a frame: a new page costs a
    // fault the first time it is written, and a path search growing the heap met hundreds of them.
    // Freed at once, the block joins the heap's free top, which stays.
    // Through a volatile pointer: the writes must happen, though nothing reads them.
    const auto block = std::make_unique_for_overwrite<char[]>(heapReserveBytes);
    volatile char* const bytes = block.get();
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < heapReserveBytes; at += page) bytes[at] = 0;
#endif
}

}  // namespace platform
