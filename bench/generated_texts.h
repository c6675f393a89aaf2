// Generated texts shared by the token storage benchmarks: a C-like source text, log lines and a
// minified JSON document.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// A C-like source text of about the given size in bytes.
inline std::string make_source(size_t bytes) {
    std::mt19937 rng(7);
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        std::string n;
        const int len = 3 + static_cast<int>(rng() % 10);
        for (int k = 0; k < len; ++k) n += static_cast<char>('a' + rng() % 26);
        names.push_back(n);
    }
    auto name = [&] { return names[rng() % names.size()]; };
    std::string text;
    text.reserve(bytes + 256);
    int depth = 0;
    while (text.size() < bytes) {
        std::string line(4 * static_cast<size_t>(depth), ' ');
        switch (rng() % 10) {
        case 0: line += "int " + name() + " = " + name() + " + " + std::to_string(rng() % 1000) + ";"; break;
        case 1:
            line += "if (" + name() + " < " + name() + ") {";
            if (depth < 4) ++depth;
            break;
        case 2:
            if (depth > 0) {
                --depth;
                line.assign(4 * static_cast<size_t>(depth), ' ');
            }
            line += "}";
            break;
        case 3: line += "return " + name() + "(" + name() + ", " + name() + ");"; break;
        case 4: line += "// " + name() + " " + name() + " " + name(); break;
        case 5: line += name() + " = \"" + name() + " " + name() + "\";"; break;
        case 6: line += "/* " + name() + "\n" + line + "   " + name() + " */"; break;
        default: line += name() + "(" + name() + "[" + std::to_string(rng() % 64) + "]);"; break;
        }
        text += line;
        text += '\n';
    }
    return text;
}

// Log lines. Repetitive: every token comes from a small vocabulary. Unique: each line also
// carries a request id and a timestamp of its own.
inline std::string make_log(size_t bytes, bool unique) {
    static const char* const levels[] = {"INFO ", "WARN ", "DEBUG ", "ERROR "};
    static const char* const words[] = {"request ",    "served ",     "cache ",      "miss ",       "user ",
                                        "session ",    "opened ",     "closed ",     "GET ",        "POST ",
                                        "/api/items ", "/api/users ", "status=200 ", "status=404 ", "took ",
                                        "12ms ",       "3ms ",        "retry ",      "queue ",      "flushed "};
    std::mt19937_64 rng(99);
    std::string text;
    text.reserve(bytes + 256);
    char number[64];
    for (uint64_t line = 0; text.size() < bytes; ++line) {
        if (unique) {
            std::snprintf(number, sizeof number, "2024-06-11T%02u:%02u:%02u.%06u ", unsigned(line / 3600000 % 24),
                          unsigned(line / 60000 % 60), unsigned(line / 1000 % 60), unsigned(line % 1000000));
            text += number;
        } else {
            text += "2024-06-11 ";
        }
        text += levels[rng() % 4];
        text += "worker-";
        text += static_cast<char>('0' + rng() % 8);
        text += ' ';
        for (int w = 0; w < 6; ++w) text += words[rng() % std::size(words)];
        if (unique) {
            std::snprintf(number, sizeof number, "id=%016llx ", static_cast<unsigned long long>(rng()));
            text += number;
        }
        text += "done\n";
    }
    return text;
}

// A JSON export written on one line, as a minifier leaves it: an array of records with numbers,
// strings, nested arrays and literals and no white space, about the given size in bytes, without a
// final line feed.
inline std::string make_minified_json(size_t bytes) {
    static const char* const words[] = {"alpha", "beta", "gamma", "delta", "north", "south", "ready", "queued"};
    std::mt19937 rng(17);
    std::string text = "[";
    text.reserve(bytes + 256);
    char number[32];
    for (uint64_t id = 0; text.size() < bytes; ++id) {
        if (id) text += ',';
        text += "{\"id\":";
        text += std::to_string(id);
        text += ",\"name\":\"";
        text += words[rng() % std::size(words)];
        text += '_';
        text += words[rng() % std::size(words)];
        text += "\",\"price\":";
        std::snprintf(number, sizeof number, "%u.%02u", unsigned(rng() % 1000), unsigned(rng() % 100));
        text += number;
        text += ",\"tags\":[\"";
        text += words[rng() % std::size(words)];
        text += "\",\"";
        text += words[rng() % std::size(words)];
        text += "\"],\"active\":";
        text += rng() % 2 ? "true" : "false";
        text += ",\"note\":null}";
    }
    text += "]";
    return text;
}
