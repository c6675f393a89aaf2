/*
 * Tests the intrusive count in ref_counted, the strong pointer SP, and weak_ref, which reaches an
 * object through a separate block with its own count. The block is made once per object and
 * outlives it while weak references remain. Destructors count into variables outside the objects,
 * so the tests can still read the result afterwards.
 */
#include "core/ref_counted.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

namespace {

struct counted : ref_counted {
    explicit counted(int* destroyed) : destroyed(destroyed) {}
    ~counted() override { ++*destroyed; }
    int* destroyed;
};

struct derived : counted {
    using counted::counted;
};

}  // namespace

TEST(RefCounted, DestroyedOnceWhenCountReturnsToZero) {
    int destroyed = 0;
    auto* object = new counted(&destroyed);
    // A new object starts at zero; the first SP brings it to one.
    EXPECT_EQ(object->ref_count(), 0);
    {
        SP<counted> a(object);
        SP<counted> b = a;
        SP<counted> c = std::move(b);
        // a and c hold it. The move handed b's reference to c without adding one.
        EXPECT_EQ(object->ref_count(), 2);
        EXPECT_FALSE(b);
        a = c;  // assigning the object already held keeps it alive
        a.reset(object);
        EXPECT_EQ(destroyed, 0);
        SP<ref_counted> base = c;  // converting copy
        // Held by a, c and base.
        EXPECT_EQ(object->ref_count(), 3);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounted, ReassignmentReleasesTheOldObject) {
    int first = 0, second = 0;
    SP<counted> p(new counted(&first));
    p = SP<counted>(new derived(&second));
    // The new object is a derived kept through SP<counted>; taking it over releases the first one
    // at once.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    p = nullptr;
    EXPECT_EQ(second, 1);
}

TEST(RefCounted, DestroyCanBeOverridden) {
    // This object lives on the stack, so destroy() must not delete it. It can be picked up again
    // after reaching zero, and each return to zero calls destroy() once more.
    struct kept : ref_counted {
        void destroy() override { ++destroys; }
        int destroys = 0;
    } object;
    { SP<kept> a(&object); }
    { SP<kept> b(&object); }
    EXPECT_EQ(object.destroys, 2);
}

TEST(WeakRef, SeesNullAfterDestructionAndOutlivesTheObject) {
    int destroyed = 0;
    SP<counted> strong(new counted(&destroyed));
    weak_ref<counted> weak(strong);
    weak_ref<counted> copy = weak;
    EXPECT_EQ(weak.get(), strong.get());
    // This raw pointer adds no hold. Reading it after the object is gone is valid only because
    // weak and copy still keep the block.
    weak_ref_block* block = strong->weak_block();
    EXPECT_EQ(block->count.load(), 3);  // the object's hold and two weak references
    strong = nullptr;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(block->count.load(), 2);
    // The last of the two frees the block; AddressSanitizer reports a leak or a double free.
}

TEST(WeakRef, BlockFreedWithObjectWhenNoWeakReferenceIsLeft) {
    int destroyed = 0;
    SP<counted> strong(new counted(&destroyed));
    { weak_ref<counted> weak(strong); }
    // The weak reference has gone, but the object keeps its own hold on the block.
    EXPECT_EQ(strong->weak_block()->count.load(), 1);
    strong = nullptr;  // frees the block too; a leak would be reported at exit
    EXPECT_EQ(destroyed, 1);
}

TEST(WeakRef, RacingThreadsGetOneBlock) {
    constexpr int threads_count = 8;
    for (int round = 0; round < 50; ++round) {
        int destroyed = 0;
        // A fresh object each round, because the race to create a block can happen only once per
        // object.
        SP<counted> strong(new counted(&destroyed));
        std::latch start(threads_count);
        // Each thread writes its own slot, and the joins come before the reads, so no lock is
        // needed.
        std::vector<weak_ref_block*> seen(threads_count);
        std::vector<std::thread> threads;
        for (int t = 0; t < threads_count; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                seen[t] = strong->weak_block();
            });
        for (auto& t : threads) t.join();
        for (auto* block : seen) ASSERT_EQ(block, seen[0]);
        // Only the object's hold remains: weak_block() hands out a raw pointer, and the racing
        // threads leave no extra counts.
        EXPECT_EQ(seen[0]->count.load(), 1);
    }
}
