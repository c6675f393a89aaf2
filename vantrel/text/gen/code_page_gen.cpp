// Builds the single-byte code page tables of the text engine from the system's charmap files.
//
//   code_page_gen <charmap folder> <output .cpp> <charmap name>...
//
// The names come in the order of the encodings table (the first one is encoding 1). Each
// <name>.gz in the folder is a gzip'd charmap in the system's locale-definition format; only
// its one-byte entries between CHARMAP and END CHARMAP are read. A byte the code page leaves
// undefined decodes to U+0000, except for the few bytes the editor always treats otherwise
// (see apply_editor_rules).
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "code_page_gen: %s\n", what.c_str());
    std::exit(1);
}

std::string read_gzip(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) fail("cannot open " + path);
    std::string text;
    char chunk[65536];
    int n;
    while ((n = gzread(f, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
    const bool bad = n < 0;
    gzclose(f);
    if (bad) fail("cannot read " + path);
    return text;
}

struct code_page {
    std::array<uint16_t, 256> decode{};
    std::array<bool, 256> defined{};
};

bool parse_hex(const std::string& s, uint32_t& v) {
    if (s.empty() || s.size() > 8) return false;
    v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    return true;
}

code_page parse_charmap(const std::string& name, const std::string& text) {
    code_page page;
    std::istringstream in(text);
    std::string line;
    char comment = '#', escape = '\\';
    bool inside = false, ended = false;
    int line_number = 0;
    auto where = [&] { return name + " line " + std::to_string(line_number); };
    while (std::getline(in, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!inside) {
            std::istringstream words(line);
            std::string key, v;
            words >> key >> v;
            if (key == "<comment_char>" && v.size() == 1) comment = v[0];
            else if (key == "<escape_char>" && v.size() == 1) escape = v[0];
            else if (key == "CHARMAP") inside = true;
            continue;
        }
        if (line.rfind("END CHARMAP", 0) == 0) {
            ended = true;
            break;
        }
        if (line.empty() || line[0] == comment) continue;
        std::istringstream words(line);
        std::string symbol, bytes;
        words >> symbol >> bytes;
        if (symbol.empty()) continue;
        if (symbol.find("..") != std::string::npos) fail(where() + ": symbol ranges are not supported");
        uint32_t cp = 0, byte = 0;
        if (symbol.size() < 4 || symbol[0] != '<' || symbol[1] != 'U' || symbol.back() != '>' ||
            !parse_hex(symbol.substr(2, symbol.size() - 3), cp))
            fail(where() + ": unexpected symbol " + symbol);
        // One byte only: "<escape>xNN".
        if (bytes.size() != 4 || bytes[0] != escape || bytes[1] != 'x' || !parse_hex(bytes.substr(2), byte))
            fail(where() + ": not a single byte: " + bytes);
        if (cp > 0xFFFF) fail(where() + ": code point beyond 16 bits");
        if (page.defined[byte]) fail(where() + ": byte given twice");
        page.decode[byte] = static_cast<uint16_t>(cp);
        page.defined[byte] = true;
    }
    if (!ended) fail(name + ": no CHARMAP section");
    return page;
}

// Where the editor's tables deliberately differ from the published code pages.
void apply_editor_rules(const std::string& name, code_page& page) {
    if (name == "CP1252") {
        // The five holes of Windows 1252 pass through as the C1 controls of the same value.
        for (uint8_t b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
            if (page.defined[b]) fail("CP1252: byte expected to be undefined");
            page.decode[b] = b;
            page.defined[b] = true;
        }
    } else if (name == "MACINTOSH") {
        page.decode[0x7F] = 0;
    }
}

void write_row_u16(std::ostream& out, const std::array<uint16_t, 256>& row) {
    for (size_t i = 0; i < 256; ++i) {
        if (i % 12 == 0) out << "\n   ";
        char hex[16];
        std::snprintf(hex, sizeof hex, " 0x%04x,", row[i]);
        out << hex;
    }
}

void write_row_u32(std::ostream& out, const std::array<uint32_t, 256>& row) {
    for (size_t i = 0; i < 256; ++i) {
        if (i % 8 == 0) out << "\n   ";
        char hex[16];
        std::snprintf(hex, sizeof hex, " 0x%06x,", row[i]);
        out << hex;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) fail("usage: code_page_gen <charmap folder> <output .cpp> <charmap name>...");
    const std::string folder = argv[1];
    const std::string output = argv[2];
    std::vector<std::string> names(argv + 3, argv + argc);

    std::ostringstream out;
    out << "// Generated by code_page_gen from the system's charmap files; do not edit.\n"
           "#include \"vantrel/text/code_pages.h\"\n\n"
           "const char* const code_page_charmaps[kCodePageCount] = {";
    for (const std::string& n : names) out << "\"" << n << "\", ";
    out << "};\n\n";

    std::vector<code_page> pages;
    for (const std::string& n : names) {
        code_page page = parse_charmap(n, read_gzip(folder + "/" + n + ".gz"));
        apply_editor_rules(n, page);
        pages.push_back(page);
    }

    out << "const uint16_t code_page_decoding[kCodePageCount][256] = {";
    for (const code_page& p : pages) {
        out << "\n  {";
        write_row_u16(out, p.decode);
        out << "\n  },";
    }
    out << "\n};\n\n";

    out << "const uint32_t code_page_encoding[kCodePageCount][256] = {";
    for (const code_page& p : pages) {
        std::array<uint32_t, 256> entries{};
        for (uint32_t b = 0; b < 256; ++b) entries[b] = static_cast<uint32_t>(p.decode[b]) << 8 | b;
        std::sort(entries.begin(), entries.end());
        out << "\n  {";
        write_row_u32(out, entries);
        out << "\n  },";
    }
    out << "\n};\n";

    const std::string text = out.str();
    std::ofstream file(output + ".tmp", std::ios::binary);
    file << text;
    file.close();
    if (!file || std::rename((output + ".tmp").c_str(), output.c_str()) != 0) fail("cannot write " + output);
    return 0;
}
