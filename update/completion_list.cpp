#include "update/completion_list.h"

#include <charconv>

#include "update/digest.h"

std::string completion_list_text(const std::vector<manifest_file>& files) {
    std::string out;
    for (const manifest_file& f : files) out += f.sha + " " + std::to_string(f.len) + " " + f.name + "\n";
    return out;
}

bool parse_completion_list(const std::string& text, std::vector<manifest_file>& out) {
    out.clear();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) return false;  // cut short
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        manifest_file f;
        if (line.size() < 67 || line[64] != ' ') return false;
        f.sha = line.substr(0, 64);
        uint8_t digest[32];
        if (!sha256_from_hex(f.sha, digest)) return false;
        const char* begin = line.data() + 65;
        const char* stop = line.data() + line.size();
        auto [p, ec] = std::from_chars(begin, stop, f.len);
        if (ec != std::errc() || p == begin || p == stop || *p != ' ') return false;
        f.name.assign(p + 1, stop);
        if (!is_safe_update_name(f.name) || f.name == completion_list_name) return false;
        out.push_back(std::move(f));
    }
    return true;
}
