#pragma once

#include <cstddef>

namespace platform {

// How much of the heap keepFreedHeapMemory() makes resident before the world is built: about what a
// crowded world's bodies and searches take, so that growing into it costs no page faults in play.
inline constexpr std::size_t heapReserveBytes = std::size_t{16} << 20;

// Keeps the memory the process frees in its own heap rather than giving it back to the system as
// soon as a stretch of it lies free at the heap's top. The C library gives that stretch back (and
// takes it again at the next growth, page by page) every time it passes 128 KiB; the path searches
// free a whole search's steps at once, and on the machine measured one give-back stalled the thread
// for 0.3-0.9 ms in the middle of a frame, in a search that takes 0.05 ms without it. The heap stays
// at its highest size instead, and its first heapReserveBytes are made resident at once (the
// start-up pays for their first touch, not a frame). Nothing the game computes changes. Called
// once, before the world is built; does nothing where the C library is not glibc, or where a
// sanitizer brings its own allocator.
void keepFreedHeapMemory();

// Writes a byte in every page of the block, so that each is in memory: how keepFreedHeapMemory()
// makes its stretch resident where the kernel cannot do it in one call.
void writeEveryPage(char* block, std::size_t bytes);

}  // namespace platform
