#include "quillet_text/plugin_protocol.h"

#include <sys/random.h>

#include <algorithm>

api_channel_names make_api_channel_names(uint32_t pid, const std::string& suffix) {
    std::string head = std::to_string(pid);
    return {head + ":quil_api_send:" + suffix, head + ":quil_api_recv:" + suffix, head + ":quil_api_arecv:" + suffix};
}

std::string make_api_channel_suffix() {
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0) return {};
        got += static_cast<size_t>(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool is_api_notification(uint32_t opcode) {
    return opcode == api_note_modules_sent || opcode == api_note_module_load || opcode == api_note_path_list ||
           opcode == api_note_commands_reset || opcode == api_note_release;
}

void write_i32(byte_writer& out, int32_t v) { out.write_u32(static_cast<uint32_t>(v)); }
void write_byte(byte_writer& out, bool v) { out.write_u8(v ? 1 : 0); }
void write_word64(byte_writer& out, uint64_t v) { out.write_u64(v); }
void write_str(byte_writer& out, const std::string& s) { out.write_string(s); }

void write_str_vector(byte_writer& out, const std::vector<std::string>& v) {
    out.write_u32(static_cast<uint32_t>(v.size()));
    for (const std::string& s : v) write_str(out, s);
}

void write_word64_vector(byte_writer& out, const std::vector<uint64_t>& v) {
    out.write_u32(static_cast<uint32_t>(v.size()));
    for (uint64_t w : v) write_word64(out, w);
}

void write_string_map(byte_writer& out, const std::map<std::string, std::string>& m) {
    out.write_u32(static_cast<uint32_t>(m.size()));
    for (const auto& [k, v] : m) {
        write_str(out, k);
        write_str(out, v);
    }
}

int32_t read_i32(byte_reader& in) {
    uint32_t v = 0;
    in.read_u32(v);
    return static_cast<int32_t>(v);
}

bool read_byte(byte_reader& in) {
    uint8_t v = 0;
    in.read_u8(v);
    return v != 0;
}

uint64_t read_word64(byte_reader& in) {
    uint64_t v = 0;
    in.read_u64(v);
    return v;
}

std::string read_str(byte_reader& in) {
    std::string s;
    in.read_string(s);
    return s;
}

uint32_t bounded_count(const byte_reader& in, uint32_t count, size_t min_size) {
    size_t fits = in.remaining() / std::max<size_t>(min_size, 1);
    return static_cast<uint32_t>(std::min<size_t>(count, fits));
}

std::vector<std::string> read_str_vector(byte_reader& in) {
    uint32_t count = 0;
    in.read_u32(count);
    count = bounded_count(in, count, 4);
    std::vector<std::string> out;
    out.reserve(count);
    for (uint32_t i = 0; i < count && !in.at_end(); ++i) out.push_back(read_str(in));
    return out;
}

std::vector<uint64_t> read_word64_vector(byte_reader& in) {
    uint32_t count = 0;
    in.read_u32(count);
    count = bounded_count(in, count, 8);
    std::vector<uint64_t> out;
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) out.push_back(read_word64(in));
    return out;
}

std::map<std::string, std::string> read_string_map(byte_reader& in) {
    uint32_t count = 0;
    in.read_u32(count);
    count = bounded_count(in, count, 8);
    std::map<std::string, std::string> out;
    for (uint32_t i = 0; i < count && !in.at_end(); ++i) {
        std::string key = read_str(in);
        out[std::move(key)] = read_str(in);
    }
    return out;
}

value read_wire_value(byte_reader& in) {
    value v;
    read_value(in, v);
    return v;
}

void begin_reply(byte_writer& out, uint32_t request_id) {
    out.write_u32(api_reply_opcode);
    out.write_u32(request_id);
}

void begin_callback(byte_writer& out, uint32_t opcode, uint32_t call_id) {
    out.write_u32(opcode);
    out.write_u32(call_id);
}

void write_shutdown_message(byte_writer& out) { out.write_u32(api_shutdown_message); }
