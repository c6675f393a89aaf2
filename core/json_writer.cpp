/*
 * Turns a JSON value into text appended to an inline_buffer, either on one line or indented with
 * tabs. Both forms walk the value recursively and share the code for scalars and strings, and all
 * output goes through the length form of put. The indented form can take a json_key_order that
 * decides the order of object members and may carry a further order for the value below a key;
 * without one, members come in the container's own order.
 */
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/json.h"

namespace {
class json_writer {
public:
    explicit json_writer(inline_buffer& out) : out_(out) {}

    // The old size is the write position, so text already in the buffer stays in front. data() is
    // asked for only after resize, as growing may move the storage. A length of zero, as between
    // two escapes in a row, adds nothing.
    void put(const char* bytes, size_t n) {
        size_t at = out_.size();
        out_.resize(at + n);
        std::memcpy(out_.data() + at, bytes, n);
    }
    void put(char c) { put(&c, 1); }
    void put(const char* text) { put(text, std::strlen(text)); }
    void tabs(int n) {
        for (int i = 0; i < n; ++i) put('\t');
    }

    // Arrays and objects are handled by compact and pretty before they get here; a kind without a
    // case writes nothing.
    void scalar(const value& v) {
        char buf[512];
        switch (v.kind()) {
        case kind_null: put("null"); break;
        case kind_bool: put(v.as_bool() ? "true" : "false"); break;
        case kind_int: {
            auto r = std::to_chars(buf, buf + sizeof buf, v.as_int());
            // to_chars writes no terminating NUL, so the length comes from the end pointer it
            // returns.
            put(buf, size_t(r.ptr - buf));
            break;
        }
        case kind_double: {
            double d = v.as_double();
            // JSON has no notation for infinity or NaN.
            if (!std::isfinite(d)) {
                put("null");
                break;
            }
            // Twelve significant digits as "%.12g" in the "C" locale, marked as a double.
            auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 12);
            size_t n = size_t(r.ptr - buf);
            put(buf, n);
            // 3.0 is formatted as "3" and becomes "3.0" here, while 1e+20 already shows an
            // exponent and stays as it is.
            if (!std::memchr(buf, '.', n) && !std::memchr(buf, 'e', n) && !std::memchr(buf, 'E', n)) put(".0");
            break;
        }
        case kind_string: string(v.as_string()); break;
        default: break;
        }
    }

    // Quotes, backslashes and every control byte below 0x20, NUL too, are escaped, so that the
    // text is valid JSON for every reader, strict ones included (a typed tab or carriage return
    // in a command string reaches plugins and comes back through the reader unchanged).
    void string(std::string_view s) {
        put('"');
        const char* p = s.data();
        const char* end = p + s.size();
        while (p < end) {
            // Bytes that need no escape are copied as one run. The comparison is made on unsigned
            // char, since a UTF-8 byte of 0x80 or more would be negative as a signed char and end
            // the run.
            const char* run = p;
            while (p < end && static_cast<unsigned char>(*p) >= 0x20 && *p != '"' && *p != '\\') ++p;
            put(run, size_t(p - run));
            if (p == end) break;
            const unsigned char c = static_cast<unsigned char>(*p);
            switch (c) {
            case '"': put("\\\""); break;
            case '\\': put("\\\\"); break;
            case '\b': put("\\b"); break;
            case '\f': put("\\f"); break;
            case '\n': put("\\n"); break;
            case '\r': put("\\r"); break;
            case '\t': put("\\t"); break;
            default: {
                static const char hex[] = "0123456789abcdef";
                char escape[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                put(escape, sizeof escape);
            }
            }
            ++p;
        }
        put('"');
    }

    void compact(const value& v) {
        if (v.is_array()) {
            put('[');
            bool first = true;
            for (const value& e : v.as_array()) {
                if (!first) put(", ");
                first = false;
                compact(e);
            }
            put(']');
        } else if (v.is_object()) {
            put('{');
            bool first = true;
            for (const auto& [key, member] : v.as_object()) {
                if (!first) put(", ");
                first = false;
                string(key);
                put(": ");
                compact(member);
            }
            put('}');
        } else {
            scalar(v);
        }
    }

    // The caller has already indented the line for the opening bracket; depth indents the closing
    // one and depth + 1 the contents. An array hands its order on unchanged to its elements. An
    // empty array or object still gets both line breaks.
    void pretty(const value& v, int depth, const json_key_order* order = nullptr) {
        if (v.is_array()) {
            put('[');
            bool first = true;
            for (const value& e : v.as_array()) {
                if (!first) put(',');
                first = false;
                put('\n');
                tabs(depth + 1);
                pretty(e, depth + 1, order);
            }
            put('\n');
            tabs(depth);
            put(']');
        } else if (v.is_object()) {
            put('{');
            bool first = true;
            // Writes one member. It shares first with the loops below, so the commas come out
            // right whichever of them supplies the next member.
            auto member = [&](std::string_view key, const value& m, const json_key_order* nested) {
                if (!first) put(',');
                first = false;
                put('\n');
                tabs(depth + 1);
                string(key);
                // A nested array or object opens on a line of its own, level with its key, whereas
                // a scalar follows the key directly.
                if (m.is_array() || m.is_object()) {
                    put(":\n");
                    tabs(depth + 1);
                } else {
                    put(": ");
                }
                pretty(m, depth + 1, nested);
            };
            const value::object_t& members = v.as_object();
            if (!order) {
                for (const auto& [key, m] : members) member(key, m, nullptr);
            } else {
                bool rest_placed = false;
                // Writes the members that the order does not name, in container order and with no
                // order for their own contents.
                auto rest = [&] {
                    for (const auto& [key, m] : members)
                        if (!order->lists(key)) member(key, m, nullptr);
                    rest_placed = true;
                };
                // "*" marks the place of the unlisted members: with the order a, *, z an object
                // holding b, z and a is written as a, b, z. A listed name that the object lacks is
                // passed over.
                for (const json_key_order::key& k : order->keys) {
                    if (k.name == "*") {
                        rest();
                        continue;
                    }
                    const auto it = members.find(k.name);
                    if (it != members.end()) member(it->first, it->second, k.nested);
                }
                // Without a "*" the unlisted members follow the listed ones, so they are not lost.
                if (!rest_placed) rest();
            }
            put('\n');
            tabs(depth);
            put('}');
        } else {
            scalar(v);
        }
    }

private:
    inline_buffer& out_;
};
}  // namespace

void write_json(const value& v, inline_buffer& out) { json_writer(out).compact(v); }

void write_json_pretty(const value& v, inline_buffer& out) { write_json_pretty(v, out, nullptr); }

// Unlike write_json, this ends the text with a line break.
void write_json_pretty(const value& v, inline_buffer& out, const json_key_order* order) {
    json_writer w(out);
    w.pretty(v, 0, order);
    w.put('\n');
}

bool json_key_order::lists(const std::string& name) const {
    for (const key& k : keys)
        if (k.name == name) return true;
    return false;
}
