#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace platform {

// The game's object list: singly linked, new elements go to the front, walks go from the newest to
// the oldest, removal is by identity. A walk holds the next cell before it visits the current one,
// so removing the visited element (or inserting at the front) during a walk never disturbs it.
//
// A cell lives as long as a link or a walk holds it, as a shared cell would, and lets its element
// go the moment nothing holds it any more. The cells of the elements pushed together by pushAll
// share one block of memory, freed when the last of them goes; a cell's count of holders is a plain
// integer, since a list is only ever used from one thread at a time.
template <class T>
class ObjectList {
public:
    using Item = std::shared_ptr<T>;

    ObjectList() = default;
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    ~ObjectList() {
        // An element's going may put another on this very list: free that one too.
        while (head_) clear();
    }

    void push(Item item) {
        Cell* const cell = allocateBlock(1);
        cell->item = std::move(item);
        cell->next = head_;
        head_ = cell;
        ++length_;
    }

    // Pushes `count` elements as that many push calls would, in the order next() gives them (so the
    // last one given ends at the front), with the cells in one block.
    template <class Next>
    void pushAll(std::size_t count, Next&& next) {
        if (count == 0) return;
        Cell* const block = allocateBlock(count);
        for (std::size_t i = 0; i + 1 < count; ++i) block[i].next = &block[i + 1];
        try {
            for (std::size_t i = count; i-- > 0;) block[i].item = next();
        } catch (...) {
            release(block);
            throw;
        }
        block[count - 1].next = head_;
        head_ = block;
        length_ += static_cast<int>(count);
    }

    // Removes the first cell holding this very object; false when there is none.
    bool remove(const T* item) {
        for (Cell** link = &head_; *link; link = &(*link)->next) {
            Cell* const removed = *link;
            if (removed->item.get() != item) continue;
            *link = hold(removed->next);
            // The count drops first: the element may go with its cell, and what it does as it goes
            // sees the list as it now stands.
            --length_;
            release(removed);
            return true;
        }
        return false;
    }

    // Removes and returns the front element (null when empty).
    Item pop() {
        Cell* const cell = head_;
        if (!cell) return nullptr;
        head_ = hold(cell->next);
        --length_;
        Item item = cell->refs == 1 ? std::move(cell->item) : cell->item;
        release(cell);
        return item;
    }

    const Item& first() const {
        static const Item none;
        return head_ ? head_->item : none;
    }
    bool isEmpty() const { return !head_; }
    int length() const { return length_; }

    void clear() {
        // Unlink cell by cell: releasing a long chain must not recurse.
        Cell* cell = std::exchange(head_, nullptr);
        length_ = 0;
        while (cell) {
            Cell* const next = std::exchange(cell->next, nullptr);  // its hold passes to us
            release(cell);
            cell = next;
        }
    }

    // Visits every element, newest first; the next cell is taken before fn runs.
    template <class Fn>
    void forEach(Fn&& fn) const {
        Held cell(hold(head_));
        while (cell.get()) {
            Held next(hold(cell.get()->next));
            fn(cell.get()->item);
            cell = std::move(next);
        }
    }

private:
    struct Cell {
        Item item;
        Cell* next = nullptr;   // holds the cell it links to
        Cell* block = nullptr;  // the first cell of the block this one was made in
        std::uint32_t refs = 1;
        std::uint32_t size = 0;  // in a block's first cell: its number of cells
        std::uint32_t live = 0;  // in a block's first cell: how many of them are still held
    };

public:
    class const_iterator {
    public:
        explicit const_iterator(const Cell* c) : cell_(c) {}
        const Item& operator*() const { return cell_->item; }
        const_iterator& operator++() {
            cell_ = cell_->next;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return cell_ == o.cell_; }

    private:
        const Cell* cell_;
    };
    // For read-only walks that change no list.
    const_iterator begin() const { return const_iterator(head_); }
    const_iterator end() const { return const_iterator(nullptr); }

private:
    using Allocator = std::allocator<Cell>;
    using Traits = std::allocator_traits<Allocator>;

    // A walk's hold on a cell, let go when the walk moves on or ends.
    class Held {
    public:
        explicit Held(Cell* cell) : cell_(cell) {}
        Held(Held&& other) noexcept : cell_(std::exchange(other.cell_, nullptr)) {}
        Held& operator=(Held&& other) noexcept {
            Cell* const old = std::exchange(cell_, std::exchange(other.cell_, nullptr));
            release(old);
            return *this;
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held() { release(cell_); }
        Cell* get() const { return cell_; }

    private:
        Cell* cell_;
    };

    // A block of `count` cells, each held once (by the link that will point to it).
    static Cell* allocateBlock(std::size_t count) {
        Allocator allocator;
        Cell* const block = Traits::allocate(allocator, count);
        for (std::size_t i = 0; i < count; ++i) {
            Traits::construct(allocator, block + i);
            block[i].block = block;
        }
        block->size = static_cast<std::uint32_t>(count);
        block->live = static_cast<std::uint32_t>(count);
        return block;
    }

    static Cell* hold(Cell* cell) {
        if (cell) ++cell->refs;
        return cell;
    }

    // Drops one hold. A cell that nobody holds lets go of its element and of the cell it links to,
    // and so on down the chain, in a loop; a block goes with the last of its cells.
    static void release(Cell* cell) {
        while (cell && --cell->refs == 0) {
            Cell* const next = std::exchange(cell->next, nullptr);
            Item gone = std::move(cell->item);
            retire(cell);
            gone.reset();
            cell = next;
        }
    }

    static void retire(Cell* cell) {
        Cell* const block = cell->block;
        if (--block->live > 0) return;
        Allocator allocator;
        const std::size_t count = block->size;
        for (std::size_t i = 0; i < count; ++i) Traits::destroy(allocator, block + i);
        Traits::deallocate(allocator, block, count);
    }

    Cell* head_ = nullptr;
    int length_ = 0;
};

}  // namespace platform
