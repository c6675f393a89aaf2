// The generated source trees the find in files benchmarks search, made once beside the benchmark
// program and kept between runs: 20,000 C-like files of about 56 KB (about 1.1 GB) where a literal
// is rare, and a C++ tree of 8,000 files with long lines where a literal stands on thousands of
// lines in about a third of the files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace find_in_files_tree {

constexpr int folders = 200;
constexpr int files_per_folder = 100;
constexpr size_t file_bytes = 56 * 1024;

// The literal that one file in 50 holds once.
constexpr const char* literal = "marmalade_jar";

inline std::string beside_program(const char* name) {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    return (exe.parent_path() / name).string();
}

inline std::string root() { return beside_program("find_in_files_tree"); }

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

// Made once in the folder top, one file at a time from text(folder, file); a marker written last
// says the tree is whole.
template <class Text>
bool ensure_tree(const std::string& top, int folder_count, int file_count, const char* extension, Text text) {
    const std::string marker = top + "/.complete";
    if (std::filesystem::exists(marker)) return true;
    std::filesystem::remove_all(top);
    for (int d = 0; d < folder_count; ++d) {
        const std::string dir = top + "/module" + std::to_string(d) + "/src";
        std::filesystem::create_directories(dir);
        for (int f = 0; f < file_count; ++f) {
            std::ofstream out(dir + "/unit" + std::to_string(f) + extension, std::ios::binary);
            out << text(d, f);
            if (!out) return false;
        }
    }
    std::ofstream done(marker);
    done << "done\n";
    return !!done;
}

inline bool ensure() { return ensure_tree(root(), folders, files_per_folder, ".c", file_text); }

// The C++ tree of many matches: 40 folders of 200 sources of about 24 KB, lines of 60 to 190
// characters as a modern C++ library writes them. One file in three holds the literal, on 1 to
// 10 of its lines (two on some lines): about 17,000 matches in about 2,700 files, far enough
// apart that most keep their own context lines.
namespace many {

constexpr int folders = 40;
constexpr int files_per_folder = 200;
constexpr size_t file_bytes = 24 * 1024;
constexpr const char* literal = "nullptr";

inline std::string root() { return beside_program("find_in_files_many_tree"); }

inline std::string file_text(int folder, int file) {
    static const char* const plain[] = {
        "    template <class Allocator = std::allocator<value_type>> explicit basic_resource_table(size_type "
        "capacity, const Allocator& allocator = Allocator()) : slots_(capacity, allocator) {}\n",
        "    [[nodiscard]] constexpr std::optional<std::reference_wrapper<const mapped_type>> find_mapped(const "
        "key_type& key) const noexcept;\n",
        "    // The slots grow by half again once three quarters are taken, so that a probe sequence stays short.\n",
        "    for (auto it = slots_.begin(), last = slots_.end(); it != last; ++it) total_weight_ += "
        "static_cast<double>(it->weight) * scale_;\n",
        "    using iterator = detail::table_iterator<basic_resource_table, typename storage_type::iterator>;\n",
        "    static_assert(std::is_nothrow_move_constructible_v<value_type>, \"a slot is moved when the table "
        "grows\");\n",
        "    std::lock_guard<std::mutex> hold(state_->lock); state_->pending.emplace_back(std::move(request), "
        "std::chrono::steady_clock::now());\n",
        "}\n",
        "\n",
        "namespace detail {\n",
    };
    static const char* const matching[] = {
        "    if (handle_ == nullptr || owner_.lock() == nullptr) return "
        "std::make_error_code(std::errc::not_connected); "
        "// released before its owner\n",
        "    explicit resource_handle(resource_pool* pool = nullptr, const allocation_policy& policy = "
        "allocation_policy{}) noexcept : pool_(pool), policy_(policy) {}\n",
        "    [[nodiscard]] bool empty() const noexcept { return first_ == nullptr; }\n",
        "    template <class T> T* find_slot(const key_type& key) const { auto it = index_.find(key); return it == "
        "index_.end() ? nullptr : static_cast<T*>(it->second.get()); }\n",
        "    state_->callback = nullptr;  // a callback that ran once is not called again when the request is "
        "cancelled later\n",
    };
    const uint32_t seed = uint32_t(folder) * 7919u + uint32_t(file) * 104729u;
    const bool holds = (folder + file) % 3 == 0;
    const int matching_lines = holds ? 1 + int(seed % 10) : 0;
    std::string out;
    out.reserve(file_bytes + 256);
    out += "// Resource tables of module " + std::to_string(folder) + ", unit " + std::to_string(file) + ".\n";
    out += "#pragma once\n\n#include <memory>\n#include <optional>\n#include <vector>\n\n";
    int line = 0, written = 0;
    // The matching lines spread evenly through the file.
    const int every = matching_lines > 0 ? int(file_bytes / 110) / (matching_lines + 1) : 0;
    while (out.size() < file_bytes) {
        const uint32_t k = (seed + uint32_t(line) * 31u) % 997u;
        if (every > 0 && written < matching_lines && line == every * (written + 1)) {
            out += matching[(k + uint32_t(written)) % 5];
            ++written;
        } else {
            out += plain[k % 10];
        }
        ++line;
    }
    return out;
}

inline bool ensure() { return ensure_tree(root(), folders, files_per_folder, ".cpp", file_text); }

}  // namespace many

}  // namespace find_in_files_tree
