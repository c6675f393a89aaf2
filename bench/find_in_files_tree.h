// The generated source tree the find in files benchmarks search: 20,000 C-like files of about
// 56 KB (about 1.1 GB), made once beside the benchmark program and kept between runs.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace find_in_files_tree {

constexpr int folders = 200;
constexpr int files_per_folder = 100;
constexpr size_t file_bytes = 56 * 1024;

// The literal that one file in 50 holds once.
constexpr const char* literal = "marmalade_jar";

inline std::string root() {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    return (exe.parent_path() / "find_in_files_tree").string();
}

// Source-like lines; one file in 50 holds the literal, and "error" with a code number is common.
inline std::string file_text(int folder, int file) {
    std::string out;
    out.reserve(file_bytes + 128);
    int line = 0;
    while (out.size() < file_bytes) {
        const int k = (folder * 7919 + file * 104729 + line * 31) % 997;
        switch (k % 6) {
        case 0: out += "static int compute_" + std::to_string(k) + "(int value, int limit) {\n"; break;
        case 1: out += "    if (value > limit) return report_error(" + std::to_string(k) + ");\n"; break;
        case 2: out += "    // The buffer grows by half again when it is full.\n"; break;
        case 3: out += "    for (size_t i = 0; i < count; ++i) total += items[i].weight;\n"; break;
        case 4: out += "    return value * " + std::to_string(k) + " + limit;\n"; break;
        default: out += "}\n\n"; break;
        }
        if (file % 50 == 0 && line == 40) out += "    marmalade_jar_opened = true;\n";
        ++line;
    }
    return out;
}

// Made once; a marker written last says the tree is whole.
inline bool ensure() {
    const std::string top = root();
    const std::string marker = top + "/.complete";
    if (std::filesystem::exists(marker)) return true;
    std::filesystem::remove_all(top);
    for (int d = 0; d < folders; ++d) {
        const std::string dir = top + "/module" + std::to_string(d) + "/src";
        std::filesystem::create_directories(dir);
        for (int f = 0; f < files_per_folder; ++f) {
            std::ofstream out(dir + "/unit" + std::to_string(f) + ".c", std::ios::binary);
            out << file_text(d, f);
            if (!out) return false;
        }
    }
    std::ofstream(marker) << "done\n";
    return true;
}

}  // namespace find_in_files_tree
