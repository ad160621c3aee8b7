#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/HeapMemory.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

namespace {

std::uintptr_t pageSize() {
    return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
}

// Whether each of `count` pages from the page-aligned `first` is in memory; nothing when the
// system cannot say.
std::vector<bool> residentPages(std::uintptr_t first, std::size_t count) {
    std::vector<unsigned char> states(count);
    if (mincore(reinterpret_cast<void*>(first), count * pageSize(), states.data()) != 0) return {};
    std::vector<bool> resident;
    for (const unsigned char state : states) resident.push_back((state & 1) != 0);
    return resident;
}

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

// A block taken after the setting, from the heap the setting grew, lies on pages already in memory:
// the frame that takes it pays no fault. A fresh heap's pages are not in memory until written.
[[noreturn]] void takeBlockFromTheReserve() {
    startingSettings();
    platform::keepFreedHeapMemory();
    constexpr std::size_t size = platform::heapReserveBytes - (std::size_t{1} << 20);
    const auto block = std::make_unique_for_overwrite<char[]>(size);
    const std::uintptr_t page = pageSize();
    // The whole pages inside the block (its first and last may be shared with other blocks).
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(block.get()) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block.get()) + size) / page * page;
    const std::vector<bool> resident = residentPages(first, (end - first) / page);
    if (resident.empty()) std::exit(2);
    for (const bool inMemory : resident)
        if (!inMemory) std::exit(1);
    std::exit(0);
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

TEST(HeapMemory, TheHeapsFirstPagesAreInMemoryBeforeTheWorldTakesThem) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    EXPECT_EXIT(takeBlockFromTheReserve(), ::testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "the C library's own heap is not in use";
#endif
}

// Where the kernel cannot fill a stretch in one call, every page of the block is written: each page
// the block reaches is in memory afterwards, from its unaligned start to its last byte, and no page
// beyond it. A fresh mapping of its own, so that nothing else has touched its pages.
TEST(HeapMemory, WritingEveryPageBringsEachPageOfTheBlockIntoMemory) {
    const std::uintptr_t page = pageSize();
    constexpr std::size_t kPages = 64;
    void* const mapped = mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    ASSERT_EQ(residentPages(base, kPages), std::vector<bool>(kPages, false)) << "a fresh mapping is not in memory";

    // From 100 bytes into page 3 to 1 byte into page 40: pages 3 to 40.
    char* const block = static_cast<char*>(mapped) + 3 * page + 100;
    const std::size_t bytes = 37 * page - 99;
    platform::writeEveryPage(block, bytes);
    std::vector<bool> expected(kPages, false);
    for (std::size_t p = 3; p <= 40; ++p) expected[p] = true;
    EXPECT_EQ(residentPages(base, kPages), expected);
    munmap(mapped, kPages * page);
}

}  // namespace
