/*
 * Gives a test a uniquely named directory that lasts as long as the object. Tests build file names
 * with operator/ and hand them to the static read and write helpers.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh folder for one test, removed with everything in it (links are not followed).
class temp_dir {
public:
    temp_dir() {
        std::string base = std::filesystem::temp_directory_path().string() + "/core_test_XXXXXX";
        // mkdtemp fills in the XXXXXX inside base itself, so base holds the real name afterwards;
        // on failure path_ stays empty.
        path_ = mkdtemp(base.data()) ? base : std::string();
    }
    ~temp_dir() {
        std::error_code ec;
        // The error_code form reports a failed removal through ec instead of throwing out of the
        // destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
};
