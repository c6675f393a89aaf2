// Partner shared libraries loaded by absolute path from the program's folder, and their entry types.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace kestrap {

// A partner's shared library, loaded from the program's own folder by its absolute path, so that
// neither the current folder nor the library search path can put another library in its place.
class PartnerLibrary {
public:
    // Loads "<folder>/<name>.so"; loaded() tells whether that worked.
    PartnerLibrary(const std::filesystem::path& folder, const std::string& name);
    ~PartnerLibrary();
    PartnerLibrary(const PartnerLibrary&) = delete;
    PartnerLibrary& operator=(const PartnerLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }

    // The entry point of that name, or null when the library or the entry is missing.
    template <typename Function>
    Function* entry(const char* name) const {
        return reinterpret_cast<Function*>(symbol(name));
    }

    // Unloads the library now; entries found before must not be called afterwards.
    void free();
    // Leaves the library loaded until the process ends.
    void keepLoaded() { handle_ = nullptr; }

private:
    void* symbol(const char* name) const;

    void* handle_ = nullptr;
};

// Library file names (without ".so") and the calling contract of their entries.
inline constexpr const char* chromeLibrary = "gcapi_dll";
inline constexpr const char* toolbarLibrary = "gtapi_signed";
inline constexpr const char* driveLibrary = "gdapi";

using CompatibilityCheck = int(int setFlag, int shellMode, std::uint32_t* reasons);
using LaunchChrome = int();
using LaunchDrive = int(bool bBack);

// The folder the running program file lies in.
std::filesystem::path programFolder();

}  // namespace kestrap
