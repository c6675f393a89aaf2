// What crosses the plugin channels between the editor and plugin_host: channel names, message
// heads, the encodings of the wire kinds, and the opcodes of control messages and callbacks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/value.h"
#include "vantrel/text/region.h"

// The three channels of one editor process. Each name starts "<pid>:quil_api_..." and ends in a
// random suffix that plugin_host receives on its command line, so another program of this user
// cannot guess a name and take it before the editor does.
struct api_channel_names {
    std::string send;   // editor -> plugin_host: replies, callbacks, notifications, shutdown
    std::string recv;   // plugin_host -> editor while the editor waits for a callback's reply
    std::string arecv;  // plugin_host -> editor at all other times
};
api_channel_names make_api_channel_names(uint32_t pid, const std::string& suffix);
// 32 hexadecimal digits from the system's random source; empty when it gives nothing.
std::string make_api_channel_suffix();

// Control messages from plugin_host (request layout, never answered).
enum : uint32_t {
    api_reply_opcode = 0,
    api_control_ready = 1,
    api_control_loaded = 2,
    api_control_command_logging = 17,
    api_control_input_logging = 18,
    api_control_result_regex_logging = 19,
    api_control_indexing_logging = 20,
    api_control_build_logging = 21,
    api_last_operation = 192,
};

// Callbacks (the editor waits for a reply) and notifications (no call id, no reply) the editor
// sends.
enum : uint32_t {
    api_shutdown_message = 1,
    api_note_modules_sent = 2,
    api_cb_plugins_loaded = 3,
    api_cb_console_input = 4,
    api_cb_buffer_modified = 5,
    api_cb_buffer_undo_recorded = 6,
    api_cb_buffer_loaded = 7,
    api_cb_buffer_pre_save = 8,
    api_cb_buffer_post_save = 9,
    api_cb_view_focus_gained = 10,
    api_cb_view_focus_lost = 11,
    api_cb_sheet_pre_close = 12,
    api_cb_sheet_closed = 13,
    api_cb_file_created = 14,
    api_cb_file_cloned = 15,
    api_cb_text_command_pending = 16,
    api_cb_window_command_pending = 17,
    api_cb_text_command_done = 18,
    api_cb_window_command_done = 19,
    api_cb_context_query = 20,
    api_cb_completions_query = 21,
    api_note_module_load = 22,
    api_cb_module_reload = 23,
    api_cb_module_unload = 24,
    api_note_path_list = 25,
    api_note_commands_reset = 26,
    api_cb_window_commands_query = 27,
    api_cb_view_commands_query = 28,
    api_note_release = 29,
    api_cb_command_description = 30,
    api_cb_command_name = 31,
    api_cb_command_run = 32,
    api_cb_command_is_enabled = 33,
    api_cb_command_is_visible = 34,
    api_cb_command_is_checked = 35,
    api_cb_plain_callback = 36,
    api_cb_string_callback = 37,
    api_cb_integer_callback = 38,
};

// Whether an editor-sent opcode is a notification (no call id, never answered).
bool is_api_notification(uint32_t opcode);

// Encodings of the wire kinds, little-endian. Readers never fail: past the end of the message
// numbers read as 0 and strings and vectors as empty, and a count stops at the end of the
// message instead of reserving that many elements.
void write_i32(byte_writer& out, int32_t v);
void write_byte(byte_writer& out, bool v);
void write_word64(byte_writer& out, uint64_t v);
void write_str(byte_writer& out, const std::string& s);
void write_str_vector(byte_writer& out, const std::vector<std::string>& v);
void write_word64_vector(byte_writer& out, const std::vector<uint64_t>& v);
void write_string_map(byte_writer& out, const std::map<std::string, std::string>& m);

int32_t read_i32(byte_reader& in);
bool read_byte(byte_reader& in);
uint64_t read_word64(byte_reader& in);
std::string read_str(byte_reader& in);
std::vector<std::string> read_str_vector(byte_reader& in);
std::vector<uint64_t> read_word64_vector(byte_reader& in);
std::map<std::string, std::string> read_string_map(byte_reader& in);
// A value with its damage ignored: an unknown tag keeps what was read so far, and nesting stops
// at 512 levels. Decoded values carry no source position.
value read_wire_value(byte_reader& in);

// How many elements a count may promise given the bytes left: no element is shorter than
// min_size bytes, so a larger count is cut before anything is reserved.
uint32_t bounded_count(const byte_reader& in, uint32_t count, size_t min_size);

// Message heads.
void begin_reply(byte_writer& out, uint32_t request_id);                   // 0, request id
void begin_callback(byte_writer& out, uint32_t opcode, uint32_t call_id);  // opcode, call id
void write_shutdown_message(byte_writer& out);                             // the lone uint32 1

// A message as it was received: its opcode, then the reader at what follows.
struct api_message {
    uint32_t opcode = 0;
    byte_reader args;
    explicit api_message(const void* begin, const void* end) : args(begin, end) {
        uint32_t op = 0;
        args.read_u32(op);
        opcode = op;
    }
};
