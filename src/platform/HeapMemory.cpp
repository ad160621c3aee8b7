#include "platform/HeapMemory.h"

#include <cstdlib>  // names the C library
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

namespace platform {

void keepFreedHeapMemory() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // No give-back below 1 GiB of free top. Setting it stops glibc sliding the size from which a
    // block gets a mapping of its own (it rises toward 32 MiB as such blocks are freed), and a
    // block freed by unmapping stalls the thread as a give-back does: that size goes to its top at once.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

}  // namespace platform
