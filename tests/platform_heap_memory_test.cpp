#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/HeapMemory.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)

// The heap's top as the system sees it.
const char* heapEnd() {
    return static_cast<const char*>(sbrk(0));
}

// Each runs in a child process: the heap's settings are the whole process's. Each child first puts
// back glibc's starting settings (128 KiB for both), which the test process may have moved.
void startingSettings() {
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
}

// 4 MiB of blocks grown onto the heap and freed again in the order they were made, so that each
// joins the free stretch before it and the last joins them all to the top: the heap keeps them.
// (Blocks of 2 KiB: the smaller ones that glibc keeps aside per thread would stand in the way.)
[[noreturn]] void freeStretchAtTheTop() {
    startingSettings();
    platform::keepFreedHeapMemory();
    std::vector<std::unique_ptr<char[]>> blocks(2048);
    for (auto& block : blocks) block = std::make_unique_for_overwrite<char[]>(2048);
    const char* const grown = heapEnd();
    for (auto& block : blocks) block.reset();
    std::exit(heapEnd() == grown ? 0 : 1);
}

// A 16 MiB block comes from the heap, not from a mapping of its own.
[[noreturn]] void takeLargeBlock() {
    startingSettings();
    platform::keepFreedHeapMemory();
    const auto block = std::make_unique_for_overwrite<char[]>(16 << 20);
    std::exit(block.get() < heapEnd() ? 0 : 1);
}
#endif

TEST(HeapMemory, AStretchFreedAtTheHeapsTopStaysInTheHeap) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    EXPECT_EXIT(freeStretchAtTheTop(), ::testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "the C library's own heap is not in use";
#endif
}

TEST(HeapMemory, ALargeBlockComesFromTheHeap) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    EXPECT_EXIT(takeLargeBlock(), ::testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "the C library's own heap is not in use";
#endif
}

}  // namespace
