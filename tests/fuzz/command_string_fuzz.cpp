// links: core
// max_len: 4096
// Command strings on any bytes: no crash, and a command that reads formats back into a string
// that reads as the same name.
#include <cstdint>
#include <cstdlib>

#include "core/command.h"
#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    substring name;
    value args;
    // A text that begins with a blank reads with an empty name, which formats to nothing.
    if (!parse_command(substring(text, text + size), name, args) || name.empty()) return 0;
    if (name.find_char(' ')) std::abort();
    inline_buffer buf;
    substring formatted = format_command(name, args, buf);
    substring name2;
    value args2;
    if (!parse_command(formatted, name2, args2) || !(name2 == name)) std::abort();
    // Same arguments as far as their JSON goes (doubles keep twelve digits, infinities become null).
    inline_buffer a, b;
    write_json(args, a);
    write_json(args2, b);
    if (!(a.view() == b.view())) std::abort();
    return 0;
}
