#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "game/objects/PathStep.h"
#include "platform/BlockPool.h"

namespace {

using platform::BlockPool;
using platform::PoolAllocator;

// Each test uses a block size of its own, which nothing else makes, so its lists start empty
// whatever ran before on this thread.

// The sanitizer build keeps no block (so that its heap sees every object let go): what a list keeps
// is not there to test.
#define SKIP_WHERE_NOTHING_IS_KEPT(Pool) \
    if constexpr (Pool::kKept == 0) GTEST_SKIP() << "this build keeps no block"

TEST(BlockPool, ABlockLetGoIsTheNextOneHandedOut) {
    using Pool = BlockPool<1000>;
    SKIP_WHERE_NOTHING_IS_KEPT(Pool);
    void* const first = Pool::take();
    void* const second = Pool::take();
    EXPECT_NE(first, second);
    EXPECT_EQ(Pool::kept(), 0u);

    Pool::give(first);
    Pool::give(second);
    EXPECT_EQ(Pool::kept(), 2u);
    EXPECT_EQ(Pool::take(), second) << "the last let go is handed out first";
    EXPECT_EQ(Pool::take(), first);
    EXPECT_EQ(Pool::kept(), 0u);
    Pool::give(first);
    Pool::give(second);
}

// Blocks handed out at the same time never share a byte, whether they come from the heap or the list.
TEST(BlockPool, BlocksInUseAtOnceAreDistinctAndWhole) {
    constexpr std::size_t kSize = 1008;
    using Pool = BlockPool<kSize>;
    std::vector<void*> blocks;
    for (int i = 0; i < 300; ++i) blocks.push_back(Pool::take());
    for (std::size_t i = 0; i < blocks.size(); i += 2) Pool::give(blocks[i]);  // half of them back
    for (std::size_t i = 0; i < blocks.size(); i += 2) blocks[i] = Pool::take();
    for (int i = 0; i < 100; ++i) blocks.push_back(Pool::take());  // the list runs dry, then the heap

    for (std::size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i], static_cast<int>(i % 251), kSize);
    const std::set<void*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
        for (std::size_t b = 0; b < kSize; ++b) ASSERT_EQ(bytes[b], i % 251) << "block " << i << " byte " << b;
    }
    for (void* block : blocks) Pool::give(block);
}

TEST(BlockPool, KeepsNoMoreThanItsBoundAndHandsTheRestToTheHeap) {
    using Pool = BlockPool<1016>;
    SKIP_WHERE_NOTHING_IS_KEPT(Pool);
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < Pool::kKept + 10; ++i) blocks.push_back(Pool::take());
    for (void* block : blocks) Pool::give(block);
    EXPECT_EQ(Pool::kept(), Pool::kKept);

    // The kept ones are the first let go; the ten past the bound went to the heap.
    std::set<void*> handedOut;
    for (std::size_t i = 0; i < Pool::kKept; ++i) handedOut.insert(Pool::take());
    EXPECT_EQ(Pool::kept(), 0u);
    EXPECT_EQ(handedOut, std::set<void*>(blocks.begin(), blocks.begin() + Pool::kKept));
    for (void* block : handedOut) Pool::give(block);
}

// A block taken on one thread and let go on another joins the other thread's list, which hands it
// back to the heap as that thread ends (the sanitizer build sees a leak otherwise).
TEST(BlockPool, ABlockLetGoOnAnotherThreadJoinsThatThreadsList) {
    using Pool = BlockPool<1024>;
    SKIP_WHERE_NOTHING_IS_KEPT(Pool);
    std::vector<void*> blocks;
    for (int i = 0; i < 20; ++i) blocks.push_back(Pool::take());
    const std::size_t keptHere = Pool::kept();

    std::size_t keptThere = 0;
    std::size_t keptThereAfterTaking = 0;
    std::thread other([&] {
        void* const own = Pool::take();  // the thread takes one first, so it keeps blocks
        for (void* block : blocks) Pool::give(block);
        keptThere = Pool::kept();
        void* const again = Pool::take();
        keptThereAfterTaking = Pool::kept();
        Pool::give(again);
        Pool::give(own);
    });
    other.join();
    EXPECT_EQ(keptThere, blocks.size());
    EXPECT_EQ(keptThereAfterTaking, blocks.size() - 1);
    EXPECT_EQ(Pool::kept(), keptHere) << "this thread's list is not touched";
}

#if defined(__GLIBC__)
// What a thread kept goes back to the heap as it ends: the heap's blocks in use are as many again
// as before the blocks were taken (64 blocks of 64 KiB, far above what anything else here holds).
TEST(BlockPool, AThreadThatEndsHandsWhatItKeptBackToTheHeap) {
    using Pool = BlockPool<std::size_t{64} << 10>;
    SKIP_WHERE_NOTHING_IS_KEPT(Pool);
    const std::size_t inUseBefore = mallinfo2().uordblks;
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) blocks.push_back(Pool::take());
    std::size_t keptThere = 0;
    std::thread other([&] {
        Pool::give(Pool::take());  // the thread takes one first, so it keeps blocks
        for (void* block : blocks) Pool::give(block);
        keptThere = Pool::kept();
    });
    other.join();
    ASSERT_EQ(keptThere, blocks.size() + 1);
    const std::size_t inUseAfter = mallinfo2().uordblks;
    EXPECT_LT(inUseAfter, inUseBefore + (std::size_t{1} << 20))
        << "in use before " << inUseBefore << " bytes, after " << inUseAfter;
}
#endif

// A thread that never took a block keeps none of those it lets go: it has nothing to hand them back
// to the heap with as it ends.
TEST(BlockPool, AThreadThatNeverTookKeepsNothing) {
    using Pool = BlockPool<1032>;
    void* const block = Pool::take();
    std::size_t keptThere = 1;
    std::thread other([&] {
        Pool::give(block);
        keptThere = Pool::kept();
    });
    other.join();
    EXPECT_EQ(keptThere, 0u);
}

// The thread's objects that go after its list has handed its blocks back to the heap (those made
// before it first took a block) find the list closed: what they let go is not kept, where nothing
// would ever free it.
TEST(BlockPool, ABlockLetGoAfterItsThreadsListClosedGoesToTheHeap) {
    using Pool = BlockPool<1040>;
    SKIP_WHERE_NOTHING_IS_KEPT(Pool);
    struct LateGiver {
        void* block = nullptr;
        std::size_t* keptAfter = nullptr;
        LateGiver() = default;
        LateGiver(const LateGiver&) = delete;
        LateGiver& operator=(const LateGiver&) = delete;
        ~LateGiver() {
            Pool::give(block);
            *keptAfter = Pool::kept();
        }
    };
    std::size_t keptAfter = 99;
    std::size_t keptBefore = 0;
    std::thread other([&] {
        thread_local LateGiver late;  // made before the list opens, so it goes after the list closes
        late.keptAfter = &keptAfter;
        late.block = Pool::take();
        Pool::give(Pool::take());
        keptBefore = Pool::kept();
    });
    other.join();
    EXPECT_EQ(keptBefore, 1u);
    EXPECT_EQ(keptAfter, 0u);
}

TEST(PoolAllocator, AnObjectMadeThroughItLivesExactlyAsLongAsItsReferences) {
    struct Watched {
        explicit Watched(int& goneCount) : gone(goneCount) {}
        ~Watched() { ++gone; }
        Watched(const Watched&) = delete;
        Watched& operator=(const Watched&) = delete;
        int& gone;
        std::uint64_t payload[3] = {1, 2, 3};
    };
    int gone = 0;
    auto object = std::allocate_shared<Watched>(PoolAllocator<Watched>(), gone);
    const void* const where = object.get();
    const std::weak_ptr<Watched> watcher = object;
    auto copy = object;
    object.reset();
    EXPECT_EQ(gone, 0);
    copy.reset();
    EXPECT_EQ(gone, 1);
    EXPECT_TRUE(watcher.expired());

    // Its block is kept for the next one of its kind while a weak reference holds the count: the
    // next object made is elsewhere.
    auto next = std::allocate_shared<Watched>(PoolAllocator<Watched>(), gone);
    EXPECT_NE(static_cast<const void*>(next.get()), where);
    EXPECT_TRUE(watcher.expired());
    EXPECT_EQ(next->payload[2], 3u);
}

// A step keeps its parent alive on its own count: a parent copied out of a step outlives the step,
// and a step let go frees its chain of parents that nothing else holds.
TEST(PoolAllocator, AStepsParentCopiedOutOutlivesTheStep) {
    using tallowmarsh::PathStep;
    const auto make = [](int x, int y, std::shared_ptr<PathStep> parent) {
        return std::allocate_shared<PathStep>(PoolAllocator<PathStep>(), x, y, std::move(parent));
    };
    auto step = make(0, 0, nullptr);
    for (int i = 1; i <= 50; ++i) step = make(10 * i, i, step);
    std::weak_ptr<PathStep> start = step;
    while (start.lock()->parent) start = start.lock()->parent;

    std::shared_ptr<PathStep> parent = step->parent;
    step.reset();
    // Reused blocks for fresh steps must not land on the kept parent.
    std::vector<std::shared_ptr<PathStep>> fresh;
    for (int i = 0; i < 10; ++i) fresh.push_back(make(-1, -1, nullptr));
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->x, 490);
    EXPECT_EQ(parent->y, 49);
    EXPECT_FALSE(start.expired()) << "the chain behind the kept parent stays";
    int length = 0;
    for (const PathStep* s = parent.get(); s; s = s->parent.get()) ++length;
    EXPECT_EQ(length, 50);

    parent.reset();
    EXPECT_TRUE(start.expired()) << "and goes with it";
    for (const auto& f : fresh) EXPECT_EQ(f->x, -1);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build still reports a step read after it went, though the next step is made at once
// (a kept block would be handed straight out again and the read would find the new step in it).
TEST(PoolAllocator, AStepReadAfterItWentIsReportedEvenOnceTheNextIsMade) {
    using tallowmarsh::PathStep;
    EXPECT_DEATH(
        {
            auto step = std::allocate_shared<PathStep>(PoolAllocator<PathStep>(), 1, 2, nullptr);
            const PathStep* const stale = step.get();
            step.reset();
            const auto next = std::allocate_shared<PathStep>(PoolAllocator<PathStep>(), 3, 4, nullptr);
            const volatile int x = stale->x;
            static_cast<void>(x);
        },
        "heap-use-after-free");
}
#endif

}  // namespace
