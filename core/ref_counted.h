// Intrusive reference counting: ref_counted, the SP pointer and weak_ref.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

class ref_counted;

// Shared between an object and its weak references: the object while it lives (null
// afterwards) and a count of one for the object's hold plus one per weak reference.
struct weak_ref_block {
    std::atomic<ref_counted*> object;
    std::atomic<int32_t> count;
};

// Base of objects held through SP. The count starts at 0; the object is destroyed when
// the count drops back to 0. Counts change atomically, so SPs may be copied and dropped
// on any thread; the object itself is not made thread-safe by this.
class ref_counted {
public:
    ref_counted() = default;
    // A copy is a new object: it starts without references and without a weak block.
    ref_counted(const ref_counted&) {}
    ref_counted& operator=(const ref_counted&) { return *this; }

    void add_ref() const { count_.fetch_add(1, std::memory_order_relaxed); }
    void release() const;

    // The object's weak-reference block, created on first use; every caller gets the same one.
    weak_ref_block* weak_block();

    int32_t ref_count() const { return count_.load(std::memory_order_relaxed); }

    // Called when the count drops to 0; deletes the object unless overridden.
    virtual void destroy();
    virtual ~ref_counted();

private:
    mutable std::atomic<int32_t> count_{0};
    std::atomic<weak_ref_block*> weak_{nullptr};
};

// Intrusive strong pointer to a ref_counted-derived object; may be null.
template <class T>
class SP {
public:
    SP() = default;
    SP(std::nullptr_t) {}
    SP(T* p) : p_(p) {
        if (p_) p_->add_ref();
    }
    SP(const SP& o) : SP(o.p_) {}
    template <class U>
    SP(const SP<U>& o) : SP(o.get()) {}
    SP(SP&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    SP(SP<U>&& o)
    noexcept : p_(o.detach()) {}
    ~SP() {
        if (p_) p_->release();
    }

    SP& operator=(const SP& o) {
        reset(o.p_);
        return *this;
    }
    SP& operator=(SP&& o) noexcept {
        if (this != &o) {
            T* old = std::exchange(p_, std::exchange(o.p_, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    SP& operator=(T* p) {
        reset(p);
        return *this;
    }
    SP& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Takes a reference to the new object before dropping the old one, so that resetting
    // to the object already held is safe.
    void reset(T* p = nullptr) {
        if (p) p->add_ref();
        T* old = std::exchange(p_, p);
        if (old) old->release();
    }

    // Gives up the pointer without touching the count.
    T* detach() { return std::exchange(p_, nullptr); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    template <class U>
    bool operator==(const SP<U>& o) const {
        return p_ == o.get();
    }
    bool operator==(const T* p) const { return p_ == p; }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }

private:
    T* p_ = nullptr;
};

// A weak reference: get() is the object while it lives and null once it is destroyed.
// It does not keep the object alive; check get() on the thread that owns the object.
template <class T>
class weak_ref {
public:
    weak_ref() = default;
    explicit weak_ref(T* object) : block_(object ? object->weak_block() : nullptr) { hold(); }
    explicit weak_ref(const SP<T>& object) : weak_ref(object.get()) {}
    weak_ref(const weak_ref& o) : block_(o.block_) { hold(); }
    weak_ref(weak_ref&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
    ~weak_ref() { drop(); }

    weak_ref& operator=(const weak_ref& o) {
        if (block_ != o.block_) {
            drop();
            block_ = o.block_;
            hold();
        }
        return *this;
    }
    weak_ref& operator=(weak_ref&& o) noexcept {
        if (this != &o) {
            drop();
            block_ = std::exchange(o.block_, nullptr);
        }
        return *this;
    }

    T* get() const { return block_ ? static_cast<T*>(block_->object.load(std::memory_order_acquire)) : nullptr; }

private:
    void hold() {
        if (block_) block_->count.fetch_add(1, std::memory_order_relaxed);
    }
    void drop() {
        if (block_ && block_->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
        block_ = nullptr;
    }

    weak_ref_block* block_ = nullptr;
};
