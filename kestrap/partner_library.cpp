#include "kestrap/partner_library.h"

#include <dlfcn.h>
#include <system_error>

namespace kestrap {

PartnerLibrary::PartnerLibrary(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path file = folder / (name + ".so");
    // dlopen searches only for names without a slash; an absolute path is taken as it is.
    if (file.is_absolute()) handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

PartnerLibrary::~PartnerLibrary() { free(); }

void PartnerLibrary::free() {
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = nullptr;
}

void* PartnerLibrary::symbol(const char* name) const { return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr; }

std::filesystem::path programFolder() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return self.parent_path();
}

}  // namespace kestrap
