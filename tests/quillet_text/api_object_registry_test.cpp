/*
 * Checks how api_registry gives ids to object pointers: they count up from 2, registering again
 * returns the id already held, and removal retires an id for good, so a stale one finds nothing.
 */
#include "quillet_text/api_object_registry.h"

#include <gtest/gtest.h>

namespace {

TEST(api_object_registry, ids_start_at_2_and_are_never_reused) {
    api_registry<int> registry;
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(registry.register_object(&a), 2);
    EXPECT_EQ(registry.register_object(&a), 2);
    EXPECT_EQ(registry.register_object(&b), 3);
    EXPECT_EQ(registry.lookup(3), &b);
    registry.remove(&a);
    EXPECT_EQ(registry.id_of(&a), 0);
    EXPECT_EQ(registry.lookup(2), nullptr);
    // Id 2 is free by now, yet the count goes on.
    EXPECT_EQ(registry.register_object(&c), 4);
    EXPECT_EQ(registry.register_object(&a), 5);
    // 6 is one past the last id given.
    for (int32_t id : {0, 1, 6, -1}) EXPECT_EQ(registry.lookup(id), nullptr) << id;
}

TEST(api_object_registry, removing_an_unregistered_object_changes_nothing) {
    api_registry<int> registry;
    int a = 0, stranger = 0;
    registry.register_object(&a);
    registry.remove(&stranger);
    registry.remove(nullptr);
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry.id_of(&a), 2);
    EXPECT_EQ(registry.objects(), std::vector<int*>{&a});
}

}  // namespace
