/*
 * Gives a test a folder that lives as long as its object, plus helpers that write and read whole
 * files as unchanged bytes.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumicommon-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer; on
        // failure it returns null and the path stays empty.
        char* made = mkdtemp(pattern.data());
        m_path = made ? made : "";
    }
    ~TempDir() {
        // With an error_code a failed removal is ignored instead of throwing from the destructor.
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
