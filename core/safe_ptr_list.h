// A vector whose live iterators survive removals made while they walk it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// A vector whose live iterators survive removals: the list keeps a register of them and moves
// every one at or after a removed element back by one, so that a walk in progress continues
// with the element after the removed one. Elements added during a walk are reached when they
// lie ahead of it.
template <class T>
class safe_ptr_list {
public:
    class iterator {
    public:
        iterator(const iterator& o) : position_(o.position_), list_(o.list_) { enlist(); }
        iterator(iterator&& o) noexcept : position_(o.position_), list_(o.list_) {
            enlist();
            o.delist();
        }
        iterator& operator=(const iterator& o) {
            if (this != &o) {
                delist();
                position_ = o.position_;
                list_ = o.list_;
                enlist();
            }
            return *this;
        }
        ~iterator() { delist(); }

        T& operator*() const { return list_->items_[size_t(position_)]; }
        T* operator->() const { return &**this; }
        iterator& operator++() {
            ++position_;
            return *this;
        }
        // Compared by position: end() is one past the last element at the time of comparing.
        bool operator==(const iterator& o) const { return list_ == o.list_ && position() == o.position(); }
        bool operator!=(const iterator& o) const { return !(*this == o); }

        ptrdiff_t position() const { return position_ == end_marker ? ptrdiff_t(list_->items_.size()) : position_; }

    private:
        friend class safe_ptr_list;
        static constexpr ptrdiff_t end_marker = -2;  // follows the end as the list grows
        iterator(ptrdiff_t position, safe_ptr_list* list) : position_(position), list_(list) { enlist(); }
        void enlist() {
            if (list_) list_->iterators_.push_back(this);
        }
        void delist() {
            if (!list_) return;
            auto& its = list_->iterators_;
            auto at = std::find(its.begin(), its.end(), this);
            if (at != its.end()) its.erase(at);
            list_ = nullptr;
        }

        ptrdiff_t position_;
        safe_ptr_list* list_;
    };

    safe_ptr_list() = default;
    safe_ptr_list(const safe_ptr_list&) = delete;
    safe_ptr_list& operator=(const safe_ptr_list&) = delete;

    iterator begin() { return iterator(0, this); }
    iterator end() { return iterator(iterator::end_marker, this); }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T& operator[](size_t i) { return items_[i]; }

    void push_back(T item) { items_.push_back(std::move(item)); }

    // Removes the element at the iterator and unregisters that iterator.
    void erase(iterator& it) {
        ptrdiff_t at = it.position();
        it.delist();
        erase_at(size_t(at));
    }

    // Removes the element at index i, adjusting the live iterators.
    void erase_at(size_t i) {
        items_.erase(items_.begin() + ptrdiff_t(i));
        for (iterator* it : iterators_)
            if (it->position_ != iterator::end_marker && it->position_ >= ptrdiff_t(i)) --it->position_;
    }

    // Removes every element equal to item.
    void remove(const T& item) {
        for (size_t i = items_.size(); i-- > 0;)
            if (items_[i] == item) erase_at(i);
    }

private:
    std::vector<T> items_;
    std::vector<iterator*> iterators_;
};
