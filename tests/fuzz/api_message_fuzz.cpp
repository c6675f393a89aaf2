// links: core vantrel_text quillet_text
// max_len: 65536
// Plugin channel messages on any bytes: the opcode, then wire kinds in an order the data itself
// chooses, each read never past the message and never reserving more than it holds; a value read
// writes back to bytes that read as the same value.
#include <cstdint>
#include <cstdlib>

#include "quillet_text/plugin_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    api_message m(data, data + size);
    byte_reader& in = m.args;
    while (!in.at_end()) {
        uint8_t kind = 0;
        in.read_u8(kind);
        switch (kind % 8) {
        case 0: read_i32(in); break;
        case 1: read_byte(in); break;
        case 2: read_word64(in); break;
        case 3: read_str(in); break;
        case 4: read_region(in); break;
        case 5: read_str_vector(in); break;
        case 6: read_string_map(in); break;
        default: {
            value v = read_wire_value(in);
            byte_writer out;
            write_value(out, v);
            byte_reader again(out.data(), out.data() + out.size());
            if (!(read_wire_value(again) == v) && v == v) std::abort();
            break;
        }
        }
    }
    return 0;
}
