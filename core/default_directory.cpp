#include "core/default_directory.h"

#include <mutex>

namespace {

std::mutex directory_lock;
std::string& directory() {
    static std::string folder;
    return folder;
}

}  // namespace

void set_default_directory(const std::string& folder) {
    std::lock_guard<std::mutex> hold(directory_lock);
    directory() = folder;
}

std::string default_directory() {
    std::lock_guard<std::mutex> hold(directory_lock);
    return directory();
}
