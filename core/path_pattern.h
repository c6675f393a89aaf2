// Glob matching and path_pattern, a file or folder pattern matched against names and folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"

// Wildcard match over UTF-8 code points: '?' is any one code point, '*' any run of them; ASCII
// letters compare without regard to case. An empty pattern matches everything.
bool glob_match(substring pattern, substring text);

// A file name pattern, classified once so that "*.ext" is a plain suffix test.
class path_pattern {
public:
    enum kind_t : int32_t {
        suffix = 0,       // '*' and at least one further character, none of them '*' or '?'
        wildcard = 1,     // any other text without '/'
        with_folder = 2,  // contains '/': matched against the folder and the name joined
    };

    path_pattern() = default;
    explicit path_pattern(substring text);

    const std::string& text() const { return text_; }
    int32_t kind() const { return kind_; }

    bool matches_name(substring name) const;
    bool matches(substring name, substring folder) const;

    bool operator==(const path_pattern& o) const { return kind_ == o.kind_ && text_ == o.text_; }
    bool operator!=(const path_pattern& o) const { return !(*this == o); }

private:
    std::string text_;
    int32_t kind_ = wildcard;
};

bool any_pattern_matches_name(const std::vector<path_pattern>& patterns, substring name);
bool any_pattern_matches(const std::vector<path_pattern>& patterns, substring name, substring folder);

// An include list (empty: everything) and an exclude list, which wins.
struct path_filter {
    std::vector<path_pattern> include;
    std::vector<path_pattern> exclude;

    bool matches_name(substring name) const;
    bool matches_path(substring name, substring folder) const;

    bool operator==(const path_filter& o) const { return include == o.include && exclude == o.exclude; }
    bool operator!=(const path_filter& o) const { return !(*this == o); }
};
