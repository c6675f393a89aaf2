#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/utf.h"

namespace {
constexpr int max_depth = 512;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits at p (at least four bytes must remain), or -1.
int32_t hex4(const char* p) {
    int32_t cp = 0;
    for (int i = 0; i < 4; ++i) {
        int d = hex_digit(p[i]);
        if (d < 0) return -1;
        cp = cp << 4 | d;
    }
    return cp;
}

// Doubles are read in the "C" locale whatever locale the program has set.
double c_strtod(const char* text) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c_locale ? strtod_l(text, nullptr, c_locale) : std::strtod(text, nullptr);
}

class json_reader {
public:
    json_reader(substring text) : cur_(text.begin()), end_(text.end()), line_start_(text.begin()) {}

    bool read_document(value& target) {
        if (!read_value(target, 1)) fail("Expected value", cur_);
        skip();
        if (cur_ != end_) fail("Unexpected trailing characters", cur_);
        return error_ == nullptr;
    }

    const char* error() const { return error_; }
    int32_t error_line() const { return error_line_; }
    int32_t error_column() const { return error_column_; }

private:
    // Only the first error counts; moving to the end of the text ends every loop.
    void fail(const char* message, const char* at) {
        if (error_) return;
        error_ = message;
        error_line_ = json_position(line_);
        error_column_ = json_position(at - line_start_);
        cur_ = end_;
    }

    void new_line(const char* after) {
        ++line_;
        line_start_ = after;
    }

    void skip() {
        // Most values follow a single blank or none at all.
        if (cur_ == end_ || (' ' < *cur_ && *cur_ != '/')) return;
        while (cur_ < end_) {
            char c = *cur_;
            if (c == ' ' || c == '\t' || c == '\r') {
                ++cur_;
            } else if (c == '\n') {
                ++cur_;
                new_line(cur_);
            } else if (c == '/' && end_ - cur_ >= 2 && cur_[1] == '/') {
                cur_ += 2;
                while (cur_ < end_ && *cur_ != '\n') ++cur_;
            } else if (c == '/' && end_ - cur_ >= 2 && cur_[1] == '*') {
                // A block comment left open runs to the end of the text.
                cur_ += 2;
                for (;;) {
                    if (cur_ >= end_) return;
                    if (*cur_ == '*' && end_ - cur_ >= 2 && cur_[1] == '/') {
                        cur_ += 2;
                        break;
                    }
                    if (*cur_ == '\n') new_line(cur_ + 1);
                    ++cur_;
                }
            } else {
                return;
            }
        }
    }

    bool starts_with(const char* word, size_t n) const {
        return size_t(end_ - cur_) >= n && std::memcmp(cur_, word, n) == 0;
    }

    // Expects target to be null.
    bool read_value(value& target, int depth) {
        if (depth > max_depth) {
            fail("Maximum stack depth exceeded", cur_);
            return false;
        }
        skip();
        if (cur_ == end_) return true;
        switch (*cur_) {
        case '{': return read_object(target, depth);
        case '[': return read_array(target, depth);
        case '"': return read_string(target.string_ref());
        case 'n':
            if (!starts_with("null", 4)) break;
            cur_ += 4;
            return true;
        case 't':
            if (!starts_with("true", 4)) break;
            cur_ += 4;
            target = value(true);
            return true;
        case 'f':
            if (!starts_with("false", 5)) break;
            cur_ += 5;
            target = value(false);
            return true;
        default:
            if (*cur_ == '-' || is_digit(*cur_)) {
                cur_ += scan_json_number(cur_, end_, target);
                return true;
            }
            break;
        }
        fail("Expected value", cur_);
        return false;
    }

    // The members gather on a stack shared by all open objects and move into the object at the
    // close, sorted by key there: one block per object. Of repeated keys the last one wins.
    bool read_object(value& target, int depth) {
        size_t base = members_.size();
        bool ok = read_members(depth);
        if (ok) {
            target.object_ref().assign_unsorted(members_.begin() + std::ptrdiff_t(base), members_.end());
        }
        members_.resize(base);
        return ok;
    }

    bool read_members(int depth) {
        ++cur_;
        for (;;) {
            skip();
            if (cur_ == end_) {
                fail("Expected string", cur_);
                return false;
            }
            if (*cur_ == '}') {
                ++cur_;
                return true;
            }
            if (*cur_ != '"') {
                fail("Expected string", cur_);
                return false;
            }
            value_string key;
            if (!read_string(key)) return false;
            skip();
            if (cur_ == end_ || *cur_ != ':') {
                fail("Expected ':'", cur_);
                return false;
            }
            ++cur_;
            // Read aside: nested objects grow the stack, which would move a slot read in place.
            value member;
            bool ok = read_value(member, depth + 1);
            members_.emplace_back(std::move(key), std::move(member));
            if (!ok) {
                fail("Expected value", cur_);
                return false;
            }
            skip();
            if (cur_ == end_) {
                fail("Expected character", cur_);
                return false;
            }
            if (*cur_ == ',') {
                ++cur_;
            } else if (*cur_ == '}') {
                ++cur_;
                return true;
            } else {
                fail("Unexpected character, expected a comma or closing bracket", cur_);
                return false;
            }
        }
    }

    // The elements gather on a stack shared by all open arrays and move into a vector of
    // their exact number at the close: one allocation per array, no slack and no regrowth.
    bool read_array(value& target, int depth) {
        size_t base = elements_.size();
        bool ok = read_elements(depth);
        if (ok) {
            auto first = elements_.begin() + std::ptrdiff_t(base);
            target.array_ref().assign(std::make_move_iterator(first), std::make_move_iterator(elements_.end()));
        }
        elements_.resize(base);
        return ok;
    }

    bool read_elements(int depth) {
        ++cur_;
        skip();
        if (cur_ < end_ && *cur_ == ']') {
            ++cur_;
            return true;
        }
        for (;;) {
            // Read aside: nested arrays grow the stack, which would move a slot read in place.
            value element;
            bool ok = read_value(element, depth + 1);
            elements_.push_back(std::move(element));
            if (!ok) {
                fail("Expected value", cur_);
                return false;
            }
            skip();
            if (cur_ == end_) {
                fail("Expected character", cur_);
                return false;
            }
            if (*cur_ == ']') {
                ++cur_;
                return true;
            }
            if (*cur_ != ',') {
                fail("Unexpected character, expected a comma or closing bracket", cur_);
                return false;
            }
            ++cur_;
            skip();
            if (cur_ < end_ && *cur_ == ']') {
                ++cur_;
                return true;
            }
        }
    }

    // At the opening quote; out is empty. Errors are reported at the quote; a string that
    // reaches the end of the text without its closing quote ends there.
    bool read_string(value_string& out) {
        const char* quote = cur_++;
        const char* run = cur_;
        cur_ = find_special(cur_);
        if (cur_ == end_ || *cur_ != '\\') {
            // No escapes: the text is the run.
            store(out, run, cur_);
            if (cur_ == end_) return true;
            if (*cur_++ == '"') return true;
            fail("Unexpected newline", quote);
            return false;
        }
        // With escapes the text is decoded aside and then stored at its exact size.
        scratch_.clear();
        bool ok = decode_escaped(run, quote);
        if (ok) store(out, scratch_.data(), scratch_.data() + scratch_.size());
        return ok;
    }

    // Into an empty string: built at its exact size, copied once.
    void store(value_string& out, const char* begin, const char* end) {
        out = value_string(begin, size_t(end - begin));
    }

    // From run, at the first backslash, into scratch_.
    bool decode_escaped(const char* run, const char* quote) {
        std::string& out = scratch_;
        for (;;) {
            out.append(run, cur_);
            if (cur_ == end_) return true;
            char c = *cur_++;
            if (c == '"') return true;
            if (c == '\n') {
                fail("Unexpected newline", quote);
                return false;
            }
            if (cur_ == end_) return true;
            char e = *cur_++;
            switch (e) {
            case '"':
            case '\\':
            case '/': out += e; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u':
                if (!read_unicode_escape(out, quote)) return false;
                break;
            default: fail("Invalid escape", quote); return false;
            }
            run = cur_;
            cur_ = find_special(cur_);
        }
    }

    // The first quote, backslash or line feed at or after p, or the end; eight bytes at a time.
    const char* find_special(const char* p) const {
        constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        while (end_ - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            uint64_t q = w ^ (ones * '"'), b = w ^ (ones * '\\'), n = w ^ (ones * '\n');
            // A zero byte in q, b or n marks a match; this test has no false negatives, and
            // the byte loop below settles the word it stops at.
            uint64_t hit = ((q - ones) & ~q) | ((b - ones) & ~b) | ((n - ones) & ~n);
            if (hit & highs) break;
            p += 8;
        }
        while (p < end_ && *p != '"' && *p != '\\' && *p != '\n') ++p;
        return p;
    }

    // After "\u". A high surrogate followed by an escaped low surrogate is the one code point
    // they encode; any other surrogate is refused.
    bool read_unicode_escape(std::string& out, const char* quote) {
        int32_t cp = end_ - cur_ >= 4 ? hex4(cur_) : -1;
        if (cp < 0) {
            fail("\\u requires exactly 4 hex digits to follow", quote);
            return false;
        }
        cur_ += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF && end_ - cur_ >= 6 && cur_[0] == '\\' && cur_[1] == 'u') {
            int32_t low = hex4(cur_ + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                cur_ += 6;
            }
        }
        if (cp == 0) {  // kept: dropping it would merge distinct strings and keys
            out += '\0';
            return true;
        }
        char bytes[5];
        if (!utf8_encode_cstr(uint32_t(cp), bytes)) {
            fail("Invalid codepoint", quote);
            return false;
        }
        out += bytes;
        return true;
    }

    const char* cur_;
    const char* end_;
    const char* line_start_;
    int64_t line_ = 0;
    const char* error_ = nullptr;
    int32_t error_line_ = -1;
    int32_t error_column_ = -1;
    std::vector<value> elements_;
    value::object_t::container members_;
    std::string scratch_;
};
}  // namespace

bool parse_json(substring text, value& target, int32_t* line, int32_t* column, const char** message) {
    // The document's blocks come from chunks: a tree read whole goes whole.
    value_block_scope blocks;
    // Read into a value of our own: the text may view the target's old payload.
    json_reader reader(text);
    value result;
    bool ok = reader.read_document(result);
    target = ok ? std::move(result) : value();
    if (ok) return true;
    if (line) *line = reader.error_line();
    if (column) *column = reader.error_column();
    if (message) *message = reader.error();
    return false;
}

namespace {
bool is_number_char(char c) { return is_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; }
}  // namespace

size_t scan_json_number(const char* begin, const char* end, value& target) {
    if (begin >= end) return 0;
    // The common forms directly: up to 18 digits, and doubles that from_chars reads up to a
    // character that cannot continue a number. Everything else takes the full scan below.
    if (*begin == '-' || is_digit(*begin)) {
        const char* digits = begin + (*begin == '-');
        const char* p = digits;
        while (p < end && is_digit(*p)) ++p;
        if (p == end || (*p != '.' && *p != 'e' && *p != 'E')) {
            if (p > digits && p - digits <= 18) {
                int64_t i = 0;
                for (const char* d = digits; d < p; ++d) i = i * 10 + (*d - '0');
                target = value(*begin == '-' ? -i : i);
                return size_t(p - begin);
            }
        } else {
            double d = 0;
            auto [stop, ec] = std::from_chars(begin, end, d);
            if (ec == std::errc() && stop > p && (stop == end || !is_number_char(*stop))) {
                target = value(d);
                return size_t(stop - begin);
            }
        }
    }
    enum { integer_digits, fraction_digits, exponent_first, exponent_digits } state = integer_digits;
    bool is_double = false;
    const char* p = begin + 1;
    for (; p < end; ++p) {
        char c = *p;
        if (state == integer_digits || state == fraction_digits) {
            if (is_digit(c)) continue;
            if (c == '.' && state == integer_digits) {
                state = fraction_digits;
            } else if (c == 'e' || c == 'E') {
                state = exponent_first;
            } else {
                break;
            }
            is_double = true;
        } else if (state == exponent_first) {
            if (c != '+' && c != '-' && !is_digit(c)) break;
            state = exponent_digits;
        } else if (!is_digit(c)) {
            break;
        }
    }
    size_t taken = size_t(p - begin);
    if (!is_double) {
        // from_chars saturates at the int64 limits.
        int64_t i = 0;
        auto [ptr, ec] = std::from_chars(begin, p, i);
        (void)ptr;
        if (ec == std::errc::result_out_of_range)
            i = *begin == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        target = value(i);
        return taken;
    }
    // from_chars rounds correctly in any locale, as strtod does in "C"; out of its range (an
    // overflow to infinity, an underflow) strtod gives the value.
    double d = 0;
    auto [ptr, ec] = std::from_chars(begin, p, d);
    if (ec == std::errc() && ptr == p) {
        target = value(d);
        return taken;
    }
    // Every character taken is converted, however long the number is.
    char small[64];
    if (taken < sizeof small) {
        std::memcpy(small, begin, taken);
        small[taken] = 0;
        target = value(c_strtod(small));
    } else {
        target = value(c_strtod(std::string(begin, p).c_str()));
    }
    return taken;
}
