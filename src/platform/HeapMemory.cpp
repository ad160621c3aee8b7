#include "platform/HeapMemory.h"

#include <unistd.h>

#include <cstdlib>  // names the C library
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <memory>
#endif

namespace platform {

void writeEveryPage(char* block, std::size_t bytes) {
    if (bytes == 0) return;
    // Through a volatile pointer: the writes must happen, though nothing reads them.
    volatile char* const at = block;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t offset = 0; offset < bytes; offset += page) at[offset] = 0;
    at[bytes - 1] = 0;  // the last page, which the steps from an unaligned start may pass over
}

void keepFreedHeapMemory() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // No give-back below 1 GiB of free top. Setting it stops glibc sliding the size from which a
    // block gets a mapping of its own (it rises toward 32 MiB as such blocks are freed), and a
    // block freed by unmapping stalls the thread as a give-back does: that size goes to its top at once.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // The heap's first pages are made resident now, while nothing waits for a frame: a new page
    // costs a fault the first time it is written, and a path search growing the heap met hundreds
    // of them. Freed at once, the block joins the heap's free top, which stays. The kernel fills
    // the whole stretch in one call (a tenth of the time of faulting it in page by page on the
    // machine measured); one too old for that gets every page written instead.
    const auto block = std::make_unique_for_overwrite<char[]>(heapReserveBytes);
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block.get());
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + heapReserveBytes) / page * page;
    if (madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0) return;
#endif
    writeEveryPage(block.get(), heapReserveBytes);
#endif
}

}  // namespace platform
