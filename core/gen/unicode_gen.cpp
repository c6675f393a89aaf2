// Builds the Unicode tables of the core library from the Unicode data files.
//
//   unicode_gen <data folder> <output .cpp>
//
// The data folder holds UnicodeData.txt, CaseFolding.txt and DerivedAge.txt. Only code points
// assigned up to the data version below are taken; later ones count as unassigned (Cn) and
// their case foldings and lower-case mappings are dropped, so the tables do not change with the
// installed data files.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kMajor = 7, kMinor = 0;  // Unicode version of the tables
constexpr uint32_t kLimit = 0x110000;
constexpr int kUnassigned = 29;

const char* const kCategoryNames[30] = {"Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl",
                                        "No", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc",
                                        "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Cn"};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "unicode_gen: %s\n", what.c_str());
    std::exit(1);
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(line);
    while (std::getline(in, cur, ';')) out.push_back(trim(cur));
    return out;
}

uint32_t hex(const std::string& s) {
    size_t used = 0;
    unsigned long v = std::stoul(s, &used, 16);
    if (used != s.size() || v >= kLimit) fail("bad code point '" + s + "'");
    return static_cast<uint32_t>(v);
}

// Lines without comments; empty ones skipped.
std::vector<std::string> data_lines(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        line = trim(line);
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

std::vector<bool> assigned_in_version(const std::string& dir) {
    std::vector<bool> ok(kLimit, false);
    for (const std::string& line : data_lines(dir + "/DerivedAge.txt")) {
        std::vector<std::string> f = fields(line);
        if (f.size() < 2) fail("bad DerivedAge line: " + line);
        int major = 0, minor = 0;
        if (std::sscanf(f[1].c_str(), "%d.%d", &major, &minor) != 2) fail("bad age: " + line);
        if (major > kMajor || (major == kMajor && minor > kMinor)) continue;
        uint32_t first, last;
        size_t dots = f[0].find("..");
        if (dots == std::string::npos) {
            first = last = hex(f[0]);
        } else {
            first = hex(f[0].substr(0, dots));
            last = hex(f[0].substr(dots + 2));
        }
        for (uint32_t c = first; c <= last; ++c) ok[c] = true;
    }
    return ok;
}

std::vector<uint8_t> categories(const std::string& dir, const std::vector<bool>& ok) {
    std::vector<uint8_t> cat(kLimit, kUnassigned);
    std::ifstream in(dir + "/UnicodeData.txt");
    if (!in) fail("cannot read UnicodeData.txt");
    std::string line;
    uint32_t range_first = 0;
    bool in_range = false;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f = fields(line);
        if (f.size() < 3) fail("bad UnicodeData line: " + line);
        uint32_t c = hex(f[0]);
        int g = -1;
        for (int i = 0; i < 30; ++i)
            if (f[2] == kCategoryNames[i]) g = i;
        if (g < 0) fail("unknown category " + f[2]);
        const std::string& name = f[1];
        bool first = name.ends_with(", First>");
        bool last = name.ends_with(", Last>");
        if (first) {
            range_first = c;
            in_range = true;
            continue;
        }
        uint32_t from = c;
        if (last) {
            if (!in_range) fail("range end without start: " + line);
            from = range_first;
            in_range = false;
        }
        for (uint32_t x = from; x <= c; ++x)
            if (ok[x]) cat[x] = static_cast<uint8_t>(g);
    }
    return cat;
}

// Simple case folding (statuses C and S) between code points both assigned in the version.
std::map<uint32_t, uint32_t> simple_folding(const std::string& dir, const std::vector<bool>& ok) {
    std::map<uint32_t, uint32_t> fold;
    for (const std::string& line : data_lines(dir + "/CaseFolding.txt")) {
        std::vector<std::string> f = fields(line);
        if (f.size() < 3) fail("bad CaseFolding line: " + line);
        if (f[1] != "C" && f[1] != "S") continue;
        uint32_t from = hex(f[0]), to = hex(f[2]);
        if (ok[from] && ok[to]) fold[from] = to;
    }
    return fold;
}

// Simple lower-case mapping (UnicodeData field 13) between code points both assigned in the version.
std::map<uint32_t, uint32_t> simple_lowercase(const std::string& dir, const std::vector<bool>& ok) {
    std::map<uint32_t, uint32_t> lower;
    std::ifstream in(dir + "/UnicodeData.txt");
    if (!in) fail("cannot read UnicodeData.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f = fields(line);
        if (f.size() < 3) fail("bad UnicodeData line: " + line);
        if (f.size() <= 13 || f[13].empty()) continue;
        uint32_t from = hex(f[0]), to = hex(f[13]);
        if (ok[from] && ok[to]) lower[from] = to;
    }
    return lower;
}

// Runs of code points that lower by the same delta, either consecutive or every second one
// (the alternating capitals and small letters of many blocks).
struct lower_run {
    uint32_t first, count, step;
    int32_t delta;
};
constexpr uint32_t kMaxRunLength = 1024;  // (length - 1) takes 10 bits of an entry

std::vector<lower_run> lower_runs(const std::map<uint32_t, uint32_t>& lower) {
    std::vector<lower_run> runs;
    for (auto [from, to] : lower) {
        if (from < 0x80) continue;
        int32_t delta = static_cast<int32_t>(to) - static_cast<int32_t>(from);
        if (!runs.empty()) {
            lower_run& r = runs.back();
            uint32_t gap = from - (r.first + (r.count - 1) * r.step);
            bool fits = r.count == 1 ? gap == 1 || gap == 2 : gap == r.step;
            if (fits && r.delta == delta && r.count < kMaxRunLength) {
                r.step = gap;
                ++r.count;
                continue;
            }
        }
        runs.push_back({from, 1, 1, delta});
    }
    return runs;
}

// A map of BMP code points in the two-slot layout: slot c AND mask first, then the scrambled
// slot; entries are displaced between their two slots until every source has a place.
class slot_map {
public:
    explicit slot_map(uint32_t size) : slots_(size, 0), mask_(size - 1) {}

    static uint32_t second(uint32_t c, uint32_t mask) { return ((c * 0xFFFFE995u) >> 3) & mask; }

    void place(uint32_t source, uint32_t result) {
        if (source == 0 || source > 0xFFFF || result > 0xFFFF) fail("map entry outside the BMP");
        uint32_t entry = result << 16 | source;
        uint32_t slot = source & mask_;
        for (int kicks = 0; kicks < 10000; ++kicks) {
            std::swap(entry, slots_[slot]);
            if (entry == 0) return;
            uint32_t c = entry & 0xFFFF;  // displaced entry: move it to its other slot
            uint32_t a = c & mask_, b = second(c, mask_);
            slot = slot == a ? b : a;
        }
        fail("cannot place every entry of a map");
    }

    const std::vector<uint32_t>& slots() const { return slots_; }

private:
    std::vector<uint32_t> slots_;
    uint32_t mask_;
};

void write_array(std::FILE* out, const char* decl, const std::vector<uint32_t>& v, bool hexa) {
    std::fprintf(out, "%s = {", decl);
    for (size_t i = 0; i < v.size(); ++i) {
        if (i % 8 == 0) std::fprintf(out, "\n   ");
        std::fprintf(out, hexa ? " 0x%08X," : " %u,", v[i]);
    }
    std::fprintf(out, "\n};\n\n");
}

void write_array(std::FILE* out, const char* decl, const std::vector<int32_t>& v) {
    std::fprintf(out, "%s = {", decl);
    for (size_t i = 0; i < v.size(); ++i) {
        if (i % 8 == 0) std::fprintf(out, "\n   ");
        std::fprintf(out, " %d,", v[i]);
    }
    std::fprintf(out, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: unicode_gen <data folder> <output .cpp>");
    std::string dir = argv[1];
    std::vector<bool> ok = assigned_in_version(dir);
    std::vector<uint8_t> cat = categories(dir, ok);
    std::map<uint32_t, uint32_t> fold = simple_folding(dir, ok);
    std::map<uint32_t, uint32_t> lower = simple_lowercase(dir, ok);

    // General-category runs.
    std::vector<uint32_t> runs;
    for (uint32_t c = 0; c < kLimit; ++c)
        if (c == 0 || cat[c] != cat[c - 1]) runs.push_back(c << 11 | cat[c]);
    runs.push_back(0x1FFFFFu << 11 | 28);
    std::vector<uint32_t> ascii_cat(cat.begin(), cat.begin() + 128);

    // The fold map covers U+0080 to U+FFFF; ASCII folds through its own byte table.
    slot_map fold_map(2048);
    std::vector<uint32_t> ascii_fold(128);
    for (uint32_t c = 0; c < 128; ++c) ascii_fold[c] = c;
    size_t fold_entries = 0;
    for (auto [from, to] : fold) {
        if (from < 0x80) {
            if (to >= 0x80) fail("ASCII folds outside ASCII");
            ascii_fold[from] = to;
        } else if (from <= 0xFFFF) {
            fold_map.place(from, to);
            ++fold_entries;
        }
    }

    // Case-folding classes: every member points at the next larger one, the largest at the smallest.
    std::map<uint32_t, std::set<uint32_t>> classes;
    for (auto [from, to] : fold) {
        classes[to].insert(to);
        classes[to].insert(from);
    }
    slot_map variant_map(4096);
    size_t variant_entries = 0;
    for (const auto& [key, members] : classes) {
        std::vector<uint32_t> m(members.begin(), members.end());
        for (size_t i = 0; i < m.size(); ++i) {
            if (m[i] > 0xFFFF) continue;
            uint32_t next = m[(i + 1) % m.size()];
            if (next > 0xFFFF) fail("a case class mixes planes");
            variant_map.place(m[i], next);
            ++variant_entries;
        }
    }

    // The lower-case runs cover U+0080 and above; ASCII lowers through the fold table, which
    // must therefore agree with the mapping there.
    for (auto [from, to] : lower)
        if (from < 0x80 && ascii_fold[from] != to) fail("ASCII lowers other than it folds");
    std::vector<lower_run> runs_of_lower = lower_runs(lower);
    std::vector<uint32_t> lower_keys;
    std::vector<int32_t> lower_deltas;
    for (const lower_run& r : runs_of_lower) {
        if (r.first >= 1u << 21) fail("lower-case run beyond 21 bits");
        lower_keys.push_back(r.first << 11 | (r.count - 1) << 1 | (r.step == 2 ? 1u : 0u));
        lower_deltas.push_back(r.delta);
    }

    // Written beside the target and renamed, so that a failed run leaves no half table behind.
    std::string target = argv[2], temp = target + ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "w");
    if (!out) fail("cannot write " + temp);
    std::fprintf(out, "// Generated by unicode_gen from the Unicode %d.%d data. Do not edit.\n", kMajor, kMinor);
    std::fprintf(out, "// Fold map: %zu entries; variant map: %zu entries; %zu category runs; %zu lower-case runs.\n",
                 fold_entries, variant_entries, runs.size() - 1, lower_keys.size());
    std::fprintf(out, "#include \"core/unicode_category.h\"\n#include \"core/unicode_data.h\"\n#include "
                      "\"core/unicode_tables.h\"\n\n");
    std::fprintf(out, "const size_t general_category_run_count = %zu;\n\n", runs.size() - 1);
    write_array(out, "const uint32_t general_category_runs[]", runs, true);
    write_array(out, "const uint8_t unicode_ascii_categories[128]", ascii_cat, false);
    write_array(out, "const uint8_t unicode_ascii_fold[128]", ascii_fold, false);
    write_array(out, "const uint32_t unicode_fold_map[2048]", fold_map.slots(), true);
    write_array(out, "const uint32_t unicode_variant_map[4096]", variant_map.slots(), true);
    std::fprintf(out, "const size_t unicode_lower_run_count = %zu;\n\n", lower_keys.size());
    write_array(out, "const uint32_t unicode_lower_runs[]", lower_keys, true);
    write_array(out, "const int32_t unicode_lower_deltas[]", lower_deltas);
    if (std::ferror(out) || std::fclose(out) != 0) fail("cannot write " + temp);
    if (std::rename(temp.c_str(), target.c_str()) != 0) fail("cannot rename " + temp);
    return 0;
}
