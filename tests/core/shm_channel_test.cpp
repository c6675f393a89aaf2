#include "core/shm_channel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/process.h"

namespace {

constexpr uint32_t forever = 0xffffffffu;

std::string channel_name(const char* tag) { return "core_test_" + std::to_string(getpid()) + "_" + tag; }

std::string pattern(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + i / 251) & 0xff);
    return s;
}

struct channel_deleter {
    void operator()(shm_channel* c) const { shm_channel::destroy(c); }
};
using channel_ptr = std::unique_ptr<shm_channel, channel_deleter>;

std::unique_ptr<shm_ring> ring_at(uint64_t read_index, uint64_t write_index) {
    auto ring = std::make_unique<shm_ring>();
    ring->read_index = read_index;
    ring->write_index = write_index;
    for (uint32_t i = 0; i < shm_ring::capacity; ++i) ring->data[i] = static_cast<unsigned char>(i * 7);
    return ring;
}

TEST(ShmRing, CountsAndCopiesAcrossTheEnd) {
    struct row {
        uint64_t read_index, write_index;
        bool write;
        uint32_t asked;
        int32_t copied;
        uint64_t index_after;  // the index the call moves
    };
    const row rows[] = {
        {65400, 10, false, 100, 18, 10},                               // 8 bytes at the end, then 10 at the start
        {65400, 10, false, 5, 5, 65405},    {0, 0, false, 100, 0, 0},  // empty
        {0, 0, true, 70000, 65407, 65407},                             // one byte stays free
        {100, 100, true, 65407, 65407, 99},                            // empty in the middle: wraps
        {100, 99, true, 1, 0, 99},                                     // full
        {0, 65407, true, 1, 0, 65407},                                 // full, indexes at both ends
        {10, 65400, true, 30, 17, 9},       {70000, 0, false, 1, -1, 70000},  // indexes out of range
        {0, 65408, false, 1, -1, 0},        {0, 1u << 31, true, 1, -1, 1u << 31},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.read_index << " " << r.write_index << (r.write ? " write " : " read ")
                                        << r.asked);
        auto ring = ring_at(r.read_index, r.write_index);
        std::vector<unsigned char> bytes(r.asked, 0xab);
        if (r.write) {
            EXPECT_EQ(ring->write(bytes.data(), r.asked), r.copied);
            EXPECT_EQ(ring->write_index.load(), r.index_after);
            EXPECT_EQ(ring->read_index.load(), r.read_index);
        } else {
            EXPECT_EQ(ring->read(bytes.data(), r.asked), r.copied);
            EXPECT_EQ(ring->read_index.load(), r.index_after);
            EXPECT_EQ(ring->write_index.load(), r.write_index);
        }
    }
}

TEST(ShmRing, BytesWrittenAcrossTheEndReadBackInOrder) {
    auto ring = ring_at(65400, 65400);
    const std::string in = pattern(20, 1);
    ASSERT_EQ(ring->write(in.data(), 20), 20);
    EXPECT_EQ(ring->data[65407], static_cast<unsigned char>(in[7]));
    EXPECT_EQ(ring->data[0], static_cast<unsigned char>(in[8]));
    std::string out(20, '\0');
    ASSERT_EQ(ring->read(out.data(), 20), 20);
    EXPECT_EQ(out, in);
}

class ShmChannel : public testing::Test {
protected:
    void SetUp() override {
        down.reset(shm_channel::create(channel_name("down").c_str()));
        ASSERT_TRUE(down);
    }
    channel_ptr down;
};

TEST_F(ShmChannel, MessagesPassToAndFromAnotherProcess) {
    const std::string up_name = channel_name("up");
    channel_ptr up(shm_channel::create(up_name.c_str()));
    ASSERT_TRUE(up);
    const std::string down_name = channel_name("down");
    const char* argv[] = {CORE_TEST_CHILD, "echo", down_name.c_str(), up_name.c_str()};
    uint32_t pid = spawn_process(CORE_TEST_CHILD, 4, argv);
    ASSERT_NE(pid, 0u);

    // 200,004 bytes leave the next length at 3,780; 61,622 more put the one after at
    // 65,406, so that length straddles the ring's end; then an empty message.
    const std::vector<std::string> messages = {pattern(200000, 1), pattern(61622, 2), "", pattern(10, 3)};
    std::thread sender([&] {
        for (const auto& m : messages) EXPECT_TRUE(down->send(m.data(), static_cast<uint32_t>(m.size())));
        EXPECT_TRUE(down->send("end", 3));
    });
    inline_buffer got;
    for (const auto& m : messages) {
        ASSERT_TRUE(up->receive(got, 1000));
        ASSERT_EQ(got.size(), m.size());
        EXPECT_TRUE(got.str() == m);
    }
    sender.join();
    EXPECT_EQ(wait_for_process(pid, forever), process_ended);
}

std::atomic<shm_channel*> watched_channel{nullptr};
std::atomic<bool> watcher_done{false};

TEST_F(ShmChannel, PeerThatDiesMidMessageLeavesTheReceiverOnceDisconnected) {
    const std::string name = channel_name("down");
    const char* argv[] = {CORE_TEST_CHILD, "die", name.c_str()};
    uint32_t pid = spawn_process(CORE_TEST_CHILD, 3, argv);
    ASSERT_NE(pid, 0u);
    watched_channel = down.get();
    watch_process(pid, [] {
        watched_channel.load()->disconnect();
        watcher_done = true;
        watcher_done.notify_all();
    });

    inline_buffer got;
    EXPECT_FALSE(down->receive(got, 10));
    EXPECT_LE(got.size(), 100u);
    EXPECT_FALSE(down->receive(got, 10));
    EXPECT_EQ(got.size(), 0u);
    watcher_done.wait(false);  // the channel outlives the disconnect
}

TEST_F(ShmChannel, BrokenPeerDropsTheChannel) {
    struct row {
        const char* what;
        uint64_t write_index;
        std::vector<unsigned char> ring_start;
    };
    const row rows[] = {
        {"length above the limit", 4, {0xff, 0xff, 0xff, 0xff}},
        {"length just above the limit", 4, {0x01, 0x00, 0x00, 0x10}},
        {"write index out of range", 65408, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        channel_ptr channel(shm_channel::create(channel_name("broken").c_str()));
        ASSERT_TRUE(channel);
        shm_ring* ring = channel->ring.load();
        std::copy(r.ring_start.begin(), r.ring_start.end(), ring->data);
        ring->write_index = r.write_index;
        inline_buffer got;
        EXPECT_FALSE(channel->receive(got, 0));
        EXPECT_EQ(got.size(), 0u);
        EXPECT_EQ(channel->ring.load(), nullptr);
        EXPECT_FALSE(channel->send("x", 1));
    }
}

TEST_F(ShmChannel, MessageAboveTheLimitIsNotSent) {
    EXPECT_FALSE(down->send("x", shm_channel::max_message_length + 1));
    EXPECT_EQ(down->ring.load()->write_index.load(), 0u);
    EXPECT_TRUE(down->send("x", 1));
}

TEST_F(ShmChannel, DisconnectWakesWaitingReceiverAndSender) {
    channel_ptr receiver(shm_channel::open(channel_name("down").c_str()));
    ASSERT_TRUE(receiver);

    std::thread waiting_receiver([&] {
        inline_buffer got;
        EXPECT_FALSE(receiver->receive(got, 0));
    });
    receiver->disconnect();
    waiting_receiver.join();

    // Nobody reads (and no receiver has gone, which would end the send itself): the sender fills
    // the ring and waits for room.
    channel_ptr unread(shm_channel::create(channel_name("unread").c_str()));
    ASSERT_TRUE(unread);
    const std::string big = pattern(100000, 4);
    std::thread waiting_sender([&] { EXPECT_FALSE(unread->send(big.data(), static_cast<uint32_t>(big.size()))); });
    shm_ring* ring = unread->ring.load();
    while (ring->write_index.load() != shm_ring::capacity - 1) std::this_thread::yield();
    unread->disconnect();
    waiting_sender.join();

    EXPECT_FALSE(unread->send("x", 1));
    EXPECT_FALSE(down->send("x", 1)) << "its receiver went";
    inline_buffer got;
    EXPECT_FALSE(receiver->receive(got, 0));
}

// The other side's disconnect, seen through the block as another process sees it (here a
// second attachment of the same name): a sender waiting for room stops, and a receiver reads
// what came before and then stops, without this side disconnecting itself.
TEST_F(ShmChannel, TheOtherSidesDisconnectEndsTheWaitsOfThisSide) {
    channel_ptr receiver(shm_channel::open(channel_name("down").c_str()));
    ASSERT_TRUE(receiver);
    // Ends a call that would otherwise wait for good: a failure, but not a hung test.
    auto ends = [](std::function<void()> call, std::function<void()> release) {
        std::atomic<bool> done{false};
        std::thread t([&] {
            call();
            done = true;
        });
        for (int i = 0; i < 20000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool ended = done;
        if (!ended) release();
        t.join();
        return ended;
    };

    // Nobody reads: the sender fills the ring and waits for room, until the receiver goes.
    const std::string big = pattern(100000, 5);
    bool sent = true;
    EXPECT_TRUE(ends(
        [&] {
            std::thread closer([&] {
                shm_ring* ring = receiver->ring.load();
                while (ring->write_index.load() != shm_ring::capacity - 1) std::this_thread::yield();
                receiver->disconnect();
            });
            sent = down->send(big.data(), static_cast<uint32_t>(big.size()));
            closer.join();
        },
        [&] { down->disconnect(); }))
        << "the sender still waits for room the receiver will never make";
    EXPECT_FALSE(sent);
    EXPECT_EQ(down->ring.load(), nullptr);
    EXPECT_FALSE(down->send("x", 1));

    // The other way: two messages, then the sender goes; both are read, then the receive stops.
    channel_ptr out(shm_channel::create(channel_name("out").c_str()));
    channel_ptr in(shm_channel::open(channel_name("out").c_str()));
    ASSERT_TRUE(out && in);
    ASSERT_TRUE(out->send("one", 3));
    ASSERT_TRUE(out->send("two", 3));
    out->disconnect();
    inline_buffer got;
    ASSERT_TRUE(in->receive(got, 0));
    EXPECT_EQ(got.str(), "one");
    ASSERT_TRUE(in->receive(got, 0));
    EXPECT_EQ(got.str(), "two");
    bool received = true;
    EXPECT_TRUE(ends([&] { received = in->receive(got, 0); }, [&] { in->disconnect(); }))
        << "the receiver still waits for a sender that went";
    EXPECT_FALSE(received);
    EXPECT_EQ(got.size(), 0u);
}

TEST(ShmChannelOpen, FailsWithoutACreatedChannel) {
    EXPECT_EQ(shm_channel::open(channel_name("missing").c_str()), nullptr);
    EXPECT_EQ(shm_channel::create(""), nullptr);
    EXPECT_EQ(shm_channel::create("a/b"), nullptr);
}

}  // namespace
