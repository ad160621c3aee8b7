#pragma once
#include <memory>

namespace platform {

// The game's object list: singly linked, new elements go to the front, walks go from the newest to
// the oldest, removal is by identity. A walk holds the next cell before it visits the current one,
// so removing the visited element (or inserting at the front) during a walk never disturbs it.
template <class T>
class ObjectList {
public:
    using Item = std::shared_ptr<T>;
    struct Cell {
        Item item;
        std::shared_ptr<Cell> next;
    };

    ObjectList() = default;
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    ~ObjectList() { clear(); }

    void push(Item item) {
        auto cell = std::make_shared<Cell>();
        cell->item = std::move(item);
        cell->next = std::move(head_);
        head_ = std::move(cell);
        ++length_;
    }

    // Removes the first cell holding this very object; false when there is none.
    bool remove(const T* item) {
        std::shared_ptr<Cell>* link = &head_;
        while (*link) {
            if ((*link)->item.get() == item) {
                auto removed = *link;
                *link = removed->next;
                --length_;
                return true;
            }
            link = &(*link)->next;
        }
        return false;
    }

    // Removes and returns the front element (null when empty).
    Item pop() {
        if (!head_) return nullptr;
        auto cell = head_;
        head_ = cell->next;
        --length_;
        return cell->item;
    }

    const Item& first() const {
        static const Item none;
        return head_ ? head_->item : none;
    }
    bool isEmpty() const { return !head_; }
    int length() const { return length_; }

    void clear() {
        // Unlink iteratively: a long chain of shared cells would otherwise free recursively.
        auto cell = std::move(head_);
        while (cell) cell = std::move(cell->next);
        length_ = 0;
    }

    // Visits every element, newest first; the next cell is taken before fn runs.
    template <class Fn>
    void forEach(Fn&& fn) const {
        std::shared_ptr<Cell> cell = head_;
        while (cell) {
            std::shared_ptr<Cell> next = cell->next;
            fn(cell->item);
            cell = std::move(next);
        }
    }

    class const_iterator {
    public:
        explicit const_iterator(const Cell* c) : cell_(c) {}
        const Item& operator*() const { return cell_->item; }
        const_iterator& operator++() {
            cell_ = cell_->next.get();
            return *this;
        }
        bool operator==(const const_iterator& o) const { return cell_ == o.cell_; }

    private:
        const Cell* cell_;
    };
    // For read-only walks that change no list.
    const_iterator begin() const { return const_iterator(head_.get()); }
    const_iterator end() const { return const_iterator(nullptr); }

private:
    std::shared_ptr<Cell> head_;
    int length_ = 0;
};

}  // namespace platform
