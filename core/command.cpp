#include "core/command.h"

#include <cstring>

#include "core/json.h"
#include "core/platform_name.h"

namespace {
void append(inline_buffer& buf, const char* bytes, size_t n) {
    size_t at = buf.size();
    buf.resize(at + n);
    std::memcpy(buf.data() + at, bytes, n);
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

const char* command::description(const value&, inline_buffer& buf) {
    const char* n = name();
    bool capital = true;
    for (const char* p = n; *p; ++p) {
        char c = *p;
        if (c == '_') {
            c = ' ';
            capital = true;
        } else if (capital) {
            c = ascii_upper(c);
            capital = false;
        }
        append(buf, &c, 1);
    }
    // A NUL after the caption, not counted in the size.
    buf.reserve(buf.size() + 1);
    buf.data()[buf.size()] = 0;
    return buf.data();
}

bool command::is_enabled(const value&) { return true; }

bool command::is_visible(const value& args) {
    const value* platform = nullptr;
    if (!args.get_member("platform", platform) || !platform->is_string()) return true;
    return platform->as_string() == platform_name::name();
}

bool command::is_checked(const value&) { return false; }

bool parse_command(substring text, substring& name, value& args) {
    const char* blank = text.find_char(' ');
    if (!blank) {
        name = text;
        return !text.empty();
    }
    name = substring(text.begin(), blank);
    return parse_json(substring(blank + 1, text.end()), args);
}

substring format_command(substring name, const value& args, inline_buffer& buf) {
    buf.resize(0);
    append(buf, name.begin(), name.size());
    if (!args.is_null()) {
        append(buf, " ", 1);
        write_json(args, buf);
    }
    return buf.view();
}
