/*
 * Feeds change events to two listeners that filter by pattern: one makes at most a single call per
 * batch, when the batch ends, and the other calls with the path as each match arrives.
 */
#include "ui/resource_change_listener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CoalescedChangeListener, CallsOncePerBatchWithAMatch) {
    int calls = 0;
    // A pattern without a folder is held against the file name, ignoring case, so "*.TMTHEME"
    // takes Bar.tmTheme.
    coalesced_change_listener l(std::vector<substring>{"*.TMTHEME", "Packages/Exact/x.json"}, [&] { ++calls; });
    l.begin_changes();
    l.on_resource_added("Packages/Foo/Bar.tmTheme");
    l.on_resource_modified("Packages/Foo/other.json");
    l.on_resource_deleted("Packages/Foo/Baz.tmTheme");
    l.on_resource_modified("Packages/Foo/Qux.tmTheme");
    EXPECT_EQ(calls, 0);
    l.end_changes();
    EXPECT_EQ(calls, 1);

    l.begin_changes();
    l.on_resource_added("Packages/Foo/other.json");
    l.end_changes();
    EXPECT_EQ(calls, 1);

    l.begin_changes();
    l.on_resource_added("Packages/Exact/x.json");  // a pattern with folders is matched whole
    l.end_changes();
    EXPECT_EQ(calls, 2);
}

TEST(ImmediateChangeListener, CallsForEveryMatchingPathAtOnce) {
    std::vector<std::string> paths;
    immediate_change_listener l("*.tmTheme", [&](substring p) { paths.push_back(p.str()); });
    l.on_resource_added("Packages/A/One.tmTheme");
    l.on_resource_modified("Packages/A/one.json");
    l.begin_changes();
    l.on_resource_deleted("Packages/B/Two.TMTHEME");
    EXPECT_EQ(paths, (std::vector<std::string>{"Packages/A/One.tmTheme", "Packages/B/Two.TMTHEME"}));
    l.end_changes();
    // The batch calls do not matter to this listener: ending one adds no further call.
    EXPECT_EQ(paths.size(), 2u);
}

}  // namespace
