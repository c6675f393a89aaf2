#include "core/stream_source.h"

#include <gtest/gtest.h>

namespace {

// A source that counts its own notifications about listeners.
struct counting_source : stream_source_base {
    int added = 0, removed = 0;
    void listener_added(stream_listener*) override { ++added; }
    void listener_removed(stream_listener*) override { ++removed; }
};

struct counting_observer : observer {
    int calls = 0;
    counting_observer() {
        set_callback([this] { ++calls; });
    }
};

TEST(StreamSource, ObserverLeavesAllItsSourcesWhenDestroyed) {
    counting_source a, b;
    {
        observer o;
        a.add_listener(&o);
        b.add_listener(&o);
        EXPECT_EQ(o.sources().size(), 2u);
    }
    EXPECT_TRUE(a.listeners().empty());
    EXPECT_TRUE(b.listeners().empty());
    EXPECT_EQ(a.removed, 1);
    EXPECT_EQ(b.removed, 1);
}

TEST(StreamSource, DestroyedSourceDetachesItsObservers) {
    counting_observer o;
    {
        counting_source s;
        s.add_listener(&o);
        s.notify();
    }
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.sources().empty());  // o's destruction will not touch the dead source
}

TEST(StreamSource, RemovingAnAbsentListenerStillNotifiesBoth) {
    counting_source s;
    counting_observer o;
    s.add_listener(&o);
    counting_observer stranger;
    s.remove_listener(&stranger);
    EXPECT_EQ(s.listeners().size(), 1u);
    EXPECT_EQ(s.removed, 1);
}

TEST(StreamSource, ObserverWithoutCallbackIgnoresChanges) {
    counting_source s;
    observer o;
    s.add_listener(&o);
    s.notify();  // nothing to call, nothing fails
    EXPECT_EQ(s.added, 1);
}

TEST(StreamSource, ListenerRemovedDuringNotifyIsNotTold) {
    counting_source s;
    counting_observer second;
    observer first;
    first.set_callback([&] { s.remove_listener(&second); });
    s.add_listener(&first);
    s.add_listener(&second);
    s.notify();
    EXPECT_EQ(second.calls, 0);
}

TEST(ChangeBatch, TellsEachListenerOnce) {
    counting_source a, b;
    counting_observer shared, only_b;
    a.add_listener(&shared);
    b.add_listener(&shared);
    b.add_listener(&only_b);
    {
        change_batch batch;
        batch.add_listeners_of(a.listeners());
        batch.add_listeners_of(b.listeners());
        EXPECT_EQ(shared.calls, 0);
    }
    EXPECT_EQ(shared.calls, 1);
    EXPECT_EQ(only_b.calls, 1);
}

TEST(DefaultDir, IsKeptAsACopy) {
    std::string dir = "/home/u/projects";
    set_default_dir(dir);
    dir = "changed";
    EXPECT_EQ(get_default_dir(), "/home/u/projects");
}

}  // namespace
