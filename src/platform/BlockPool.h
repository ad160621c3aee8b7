#pragma once
#include <cstddef>
#include <memory>
#include <new>

namespace platform {

// Memory blocks of one size for objects made and let go by the thousand (the path search's steps),
// kept for reuse on a list of the thread that lets them go, so that most of them never reach the
// heap. Nothing is shared between threads: a block let go on another thread than the one that took
// it joins that other thread's list, and any thread may hand it out or back to the heap. A list keeps
// at most `kKept` blocks; past that, and once its thread has ended (or, for the game's own thread,
// once the program is ending), blocks go straight back to the heap.
// In the sanitizer build nothing is kept (the bound is 0): a block handed out again at once would
// hide a use of the object let go in it, which the sanitizer's own heap reports.
template <std::size_t Size>
class BlockPool {
public:
    static_assert(Size >= sizeof(void*), "a kept block holds the link to the next one");
#if defined(__SANITIZE_ADDRESS__)
    static constexpr std::size_t kKept = 0;
#else
    static constexpr std::size_t kKept = 4096;
#endif

    static void* take() {
        List& list = listHere();
        if (Free* const block = list.head) {
            list.head = block->next;
            --list.count;
            return block;
        }
        if (!list.open && !list.closed) openList(list);
        return ::operator new(Size);
    }

    static void give(void* block) noexcept {
        List& list = listHere();
        if (!list.open || list.closed || list.count == kKept) {
            ::operator delete(block, Size);
            return;
        }
        list.head = ::new (block) Free{list.head};
        ++list.count;
    }

    // How many blocks this thread's list keeps now.
    static std::size_t kept() noexcept { return listHere().count; }

private:
    struct Free {
        Free* next;
    };
    // Plain data, never destroyed: a block let go while the thread's objects are being destroyed
    // still finds it, closed.
    struct List {
        Free* head = nullptr;
        std::size_t count = 0;
        bool open = false;    // blocks are kept: the thread will hand them back to the heap as it ends
        bool closed = false;  // the thread has ended (or the program is ending): nothing is kept
    };
    // Hands the kept blocks back to the heap as the thread ends.
    struct Closer {
        Closer() = default;
        Closer(const Closer&) = delete;
        Closer& operator=(const Closer&) = delete;
        ~Closer() {
            List& list = listHere();
            list.closed = true;
            while (Free* const block = list.head) {
                list.head = block->next;
                --list.count;
                ::operator delete(block, Size);
            }
        }
    };

    static List& listHere() noexcept {
        thread_local constinit List list;
        return list;
    }
    // Only a thread that takes blocks keeps them: its closer is made before it lets any go.
    [[gnu::noinline]] static void openList(List& list) {
        thread_local Closer closer;
        list.open = true;
    }
};

// An allocator without state whose single objects come from a BlockPool of their size: through
// std::allocate_shared each object keeps a shared_ptr and a count of its own, and lives exactly as
// long as it would with std::make_shared.
template <class T>
class PoolAllocator {
public:
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "pooled blocks come from plain operator new");

    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>& /*other*/) noexcept {}  // implicit: containers rebind it

    T* allocate(std::size_t n) {
        if (n != 1) return std::allocator<T>().allocate(n);
        return static_cast<T*>(BlockPool<sizeof(T)>::take());
    }
    void deallocate(T* object, std::size_t n) noexcept {
        if (n != 1) {
            std::allocator<T>().deallocate(object, n);
            return;
        }
        BlockPool<sizeof(T)>::give(object);
    }

    template <class U>
    bool operator==(const PoolAllocator<U>& /*other*/) const noexcept {
        return true;
    }
};

}  // namespace platform
