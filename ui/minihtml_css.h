// The mini HTML engine's small CSS subset: tokens, rules and declarations, specificity and
// selector matching.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"

namespace minihtml {

class element_node;

enum css_token_kind : int32_t {
    css_whitespace = 0,
    css_char = 1,
    css_string = 2,
    css_open_brace = 3,
    css_close_brace = 4,
    css_semicolon = 5,
    css_colon = 6,
    css_comma = 7,
    css_star = 8,
    css_dot = 9,
    css_hash_id = 10,     // "#" and a name that may start an identifier
    css_hash_other = 11,  // "#" and other name characters
    css_ident = 12,
    css_number = 13,
    css_dimension = 14,
    css_percentage = 15,
    css_end = 16,
};

struct css_token {
    int32_t kind = css_end;
    substring text;
    substring unit;  // dimensions only
};

// Tokens in order; never owns text. The end token repeats at the end of the input.
class css_tokenizer {
public:
    explicit css_tokenizer(substring text) : p_(text.begin()), end_(text.end()) {}
    css_token next();

private:
    void skip_comments();
    const char* p_;
    const char* end_;
};

enum css_unit : int32_t { css_px = 0, css_em = 1, css_pt = 2 };

struct css_declaration {
    substring property;
    double values[4] = {0, 0, 0, 0};
    substring value_text;  // the last string, identifier or hash (with its "#")
    int32_t units[4] = {css_px, css_px, css_px, css_px};
};

struct css_selector {
    bool has_id = false;
    bool has_element_name = false;
    std::string id;
    std::string element_name;
    std::vector<std::string> class_names;

    bool matches(const element_node& element) const;
};

struct css_rule {
    css_selector selector;
    std::vector<css_declaration> declarations;

    uint32_t specificity() const;
};

using css_style_sheet = std::vector<css_rule>;

// The rules and declarations keep pointers into the text, which must outlive them.
void css_parse_style_sheet(substring text, std::vector<css_rule>& rules);
void css_parse_declarations(substring text, std::vector<css_declaration>& declarations);
void css_sort_rules(std::vector<css_rule>& rules);

// A decimal number of at most 63 characters, in the "C" locale.
double css_read_number(substring text);

}  // namespace minihtml
