/*
 * Drives the plugin callback objects over a bridge whose far end the test plays, and checks which
 * messages leave the editor, in what order and with what bytes. The fake host records on its own
 * listener thread, so a test first waits for the expected number of messages and then reads a copy
 * of the record. The callable test at the end uses only the UI queue, with no bridge.
 */
#include "quillet_text/plugin_callbacks.h"

#include <gtest/gtest.h>

#include "plugin_fake_host.h"
#include "support/ui_loop.h"

namespace {

struct no_operations : api_request_handler {
    bool has_result(uint32_t) override { return false; }
    void run_operation(uint32_t, byte_reader&, byte_writer*) override {}
};

struct callbacks_fixture : ::testing::Test {
    test_ui_loop loop;
    no_operations handler;
    fake_bridge fake{&handler};
    void SetUp() override {
        ASSERT_TRUE(fake.host);
        ASSERT_TRUE(fake.host->make_ready(fake.bridge, loop));
        // Getting ready puts the plugins-loaded callback in the record; without this clear the
        // counts the tests wait for would include it.
        fake.host->clear();
    }
    fake_host& host() { return *fake.host; }
};

uint64_t word_at(const std::string& bytes) {
    byte_reader r(bytes.data(), bytes.data() + bytes.size());
    return read_word64(r);
}

TEST_F(callbacks_fixture, the_last_copy_of_a_callback_sends_one_release) {
    {
        plain_plugin_callback first{SP<object_ref>(new object_ref(77))};
        plain_plugin_callback second = first;
        first();
        ASSERT_TRUE(host().wait_for(1));
        EXPECT_EQ(host().opcodes(), std::vector<uint32_t>{api_cb_plain_callback});
        // second still shares the object_ref, so the release of 77 is due only when the block ends
        // and second goes.
        first.ref = nullptr;
    }
    ASSERT_TRUE(host().wait_for(2));
    auto seen = host().messages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].opcode, api_note_release);
    EXPECT_EQ(word_at(seen[1].bytes), 77u);
}

// A stray message from id 5 would show up ahead of those from 6 and break the exact count.
TEST_F(callbacks_fixture, a_one_shot_callback_calls_then_releases_and_unrun_sends_nothing) {
    { [[maybe_unused]] one_shot_plugin_callback unrun{5}; }
    one_shot_plugin_callback once{6};
    once();
    ASSERT_TRUE(host().wait_for(2));
    auto seen = host().messages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].opcode, api_cb_plain_callback);
    EXPECT_EQ(seen[1].opcode, api_note_release);
    EXPECT_EQ(word_at(seen[1].bytes), 6u);
}

TEST_F(callbacks_fixture, string_and_integer_callbacks_carry_their_argument) {
    SP<object_ref> ref(new object_ref(9));
    // The UTF-32 text crosses as UTF-8: U+00FC becomes c3 bc and U+00DF becomes c3 9f, so four
    // code points arrive as six bytes.
    wide_string_plugin_callback{ref}(U"gr\u00fc\u00df");
    integer_plugin_callback{ref}(-1);
    ASSERT_TRUE(host().wait_for(2));
    auto seen = host().messages();
    ASSERT_EQ(seen.size(), 2u);
    byte_reader s(seen[0].bytes.data(), seen[0].bytes.data() + seen[0].bytes.size());
    EXPECT_EQ(seen[0].opcode, api_cb_string_callback);
    EXPECT_EQ(read_word64(s), 9u);
    EXPECT_EQ(read_str(s), "gr\xc3\xbc\xc3\x9f");
    byte_reader i(seen[1].bytes.data(), seen[1].bytes.data() + seen[1].bytes.size());
    EXPECT_EQ(seen[1].opcode, api_cb_integer_callback);
    EXPECT_EQ(read_word64(i), 9u);
    EXPECT_EQ(read_i32(i), -1);
}

TEST_F(callbacks_fixture, callbacks_before_the_plugins_are_ready_send_nothing) {
    plugin_bridge quiet(&handler);
    ASSERT_TRUE(quiet.create_channels());
    fake_host other(quiet.channel_names());
    other.listen();
    // Callbacks go to whichever bridge is current, so quiet takes over from the fixture's bridge
    // here and must hand back before it is destroyed.
    plugin_bridge::set_current(&quiet);
    plain_plugin_callback{SP<object_ref>(new object_ref(3))}();
    // Only the release goes out: notifications do not wait for the plugins.
    ASSERT_TRUE(other.wait_for(1));
    EXPECT_EQ(other.opcodes(), std::vector<uint32_t>{api_note_release});
    plugin_bridge::set_current(&fake.bridge);
    quiet.stop();
}

TEST(plugin_callables, a_deferred_callable_runs_from_the_ui_queue) {
    test_ui_loop loop;
    std::vector<int32_t> got;
    auto deferred = deferred_integer_callable([&](int32_t v) { got.push_back(v); });
    deferred(4);
    EXPECT_TRUE(got.empty());
    loop.drain();
    EXPECT_EQ(got, std::vector<int32_t>{4});
    // A null source gives an empty callable, which throws when called, as an empty std::function
    // does.
    auto copy = substring_to_string_callable(nullptr);
    EXPECT_THROW(copy(substring("x")), std::bad_function_call);
}

}  // namespace
