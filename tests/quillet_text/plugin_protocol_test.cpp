/*
 * Pins down the byte format spoken between the editor and plugin_host: channel names, message
 * heads, and how values are written and read back. Most tests write into a byte_writer and then
 * compare the raw bytes or read them again in the same order. The rest feed short, overlong or
 * unknown input to the readers, which are expected to give zeros, empties or nulls.
 */
#include "quillet_text/plugin_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytes_of(const byte_writer& w) { return {w.data(), w.data() + w.size()}; }

TEST(plugin_protocol, channel_names_keep_the_pid_first_and_end_in_the_suffix) {
    api_channel_names names = make_api_channel_names(4321, "ab12");
    EXPECT_EQ(names.send, "4321:quil_api_send:ab12");
    EXPECT_EQ(names.recv, "4321:quil_api_recv:ab12");
    EXPECT_EQ(names.arecv, "4321:quil_api_arecv:ab12");
    std::string a = make_api_channel_suffix(), b = make_api_channel_suffix();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
}

TEST(plugin_protocol, empty_strings_and_vectors_are_a_lone_zero_count) {
    byte_writer w;
    write_str(w, "");
    write_str_vector(w, {});
    write_word64_vector(w, {});
    // Three counts of four bytes each make the twelve zeros.
    EXPECT_EQ(bytes_of(w), std::vector<uint8_t>(12, 0));
}

TEST(plugin_protocol, the_shutdown_message_is_four_bytes) {
    byte_writer w;
    write_shutdown_message(w);
    // Numbers go out low byte first, so the 32-bit value 1 is 1, 0, 0, 0.
    EXPECT_EQ(bytes_of(w), (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST(plugin_protocol, kinds_survive_a_write_and_a_read) {
    // The members are listed with b before a on purpose, so that the key order checked below
    // cannot come from the order of writing.
    value::object_t inner{{"b", value(2)}, {"a", value(value::array_t{value(1.5), value(), value(true)})}};
    value tree(value::array_t{value("x"), value(inner), value(value::array_t{value(value::array_t{})})});
    byte_writer w;
    write_i32(w, -7);
    write_byte(w, true);
    write_word64(w, 0x1122334455667788ull);
    write_str(w, "h\xc3\xa9llo");
    // The region runs backwards, from 9 to 3, and must come back that way, not sorted.
    write_region(w, Region(9, 3, 12.5));
    write_value(w, tree);
    write_str_vector(w, {"one", "", "three"});
    write_string_map(w, {{"z", "1"}, {"a", "2"}});
    byte_reader r(w.data(), w.data() + w.size());
    // The wire carries no field names, so the reads must follow the writes one for one; at_end at
    // the bottom shows that nothing was left over or skipped.
    EXPECT_EQ(read_i32(r), -7);
    EXPECT_TRUE(read_byte(r));
    EXPECT_EQ(read_word64(r), 0x1122334455667788ull);
    EXPECT_EQ(read_str(r), "h\xc3\xa9llo");
    Region reg = read_region(r);
    EXPECT_EQ(reg.a, 9);
    EXPECT_EQ(reg.b, 3);
    EXPECT_EQ(reg.x, 12.5);
    value back = read_wire_value(r);
    EXPECT_EQ(back, tree);
    EXPECT_EQ(back.line(), -1);
    // Object members come back in key order.
    ASSERT_TRUE(back.as_array()[1].is_object());
    EXPECT_EQ(back.as_array()[1].as_object().begin()->first, "a");
    EXPECT_EQ(read_str_vector(r), (std::vector<std::string>{"one", "", "three"}));
    EXPECT_EQ(read_string_map(r), (std::map<std::string, std::string>{{"a", "2"}, {"z", "1"}}));
    EXPECT_TRUE(r.at_end());
}

TEST(plugin_protocol, short_payloads_read_as_zeros_and_empties) {
    // A request whose payload ends right after the opcode.
    const uint8_t only_opcode[] = {91, 0, 0, 0};
    api_message m(only_opcode, only_opcode + sizeof only_opcode);
    EXPECT_EQ(m.opcode, 91u);
    EXPECT_EQ(read_i32(m.args), 0);
    EXPECT_EQ(read_str(m.args), "");
    EXPECT_TRUE(read_wire_value(m.args).is_null());
    EXPECT_TRUE(read_str_vector(m.args).empty());

    // Counts that promise more than the bytes left stop at the end of the message.
    struct count_case {
        std::vector<uint8_t> bytes;
        size_t strings, words;
    };
    // In the second row nine bytes follow the count. As strings they are a length of 1 with 'a'
    // and then a length of 0, so two strings. As words, eight bytes make one and the ninth is too
    // short for another.
    const count_case cases[] = {
        {{0xff, 0xff, 0xff, 0xff}, 0, 0},
        {{0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 'a', 0, 0, 0, 0}, 2, 1},
    };
    for (const count_case& c : cases) {
        byte_reader a(c.bytes.data(), c.bytes.data() + c.bytes.size());
        EXPECT_EQ(read_str_vector(a).size(), c.strings);
        byte_reader b(c.bytes.data(), c.bytes.data() + c.bytes.size());
        EXPECT_EQ(read_word64_vector(b).size(), c.words);
    }
}

TEST(plugin_protocol, value_decoding_stops_at_depth_512) {
    // 600 nested one-element arrays, then an integer.
    byte_writer w;
    for (int i = 0; i < 600; ++i) {
        w.write_u8(kind_array);
        w.write_u32(1);
    }
    w.write_u8(kind_int);
    w.write_u64(5);
    byte_reader r(w.data(), w.data() + w.size());
    value v = read_wire_value(r);
    int depth = 0;
    // Walks down the first elements and counts the arrays that are not empty, so a decoder that
    // followed the input all the way would give 600.
    for (const value* p = &v; p->is_array() && !p->as_array().empty(); p = &p->as_array()[0]) ++depth;
    EXPECT_LE(depth, 512);
    // An unknown tag keeps the value it would have filled null.
    const uint8_t bad[] = {9, 1, 2, 3};
    byte_reader b(bad, bad + sizeof bad);
    EXPECT_TRUE(read_wire_value(b).is_null());
}

TEST(plugin_protocol, heads_of_replies_callbacks_and_notifications) {
    byte_writer w;
    begin_reply(w, 77);
    begin_callback(w, api_cb_console_input, 0);
    // Each head is two 32-bit words, the opcode and then the call id: 0 and 77 for the reply, 4
    // and 0 for the callback.
    EXPECT_EQ(bytes_of(w), (std::vector<uint8_t>{0, 0, 0, 0, 77, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
    // The fake host uses this test to decide whether a call id follows the opcode and a reply is
    // due, so a wrong answer would shift the reading of the payload.
    for (uint32_t op : {2u, 22u, 25u, 26u, 29u}) EXPECT_TRUE(is_api_notification(op)) << op;
    for (uint32_t op : {3u, 4u, 16u, 23u, 28u, 32u, 38u}) EXPECT_FALSE(is_api_notification(op)) << op;
}

}  // namespace
