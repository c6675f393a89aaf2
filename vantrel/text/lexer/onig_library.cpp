/*
 * Opens the library, fills a function table from its symbols and reports the first failure as
 * text. load_library does the work; library calls it once and hands the same result to every
 * caller, while probe_library repeats it for a given file and keeps only success or the reason.
 */
#include "vantrel/text/lexer/onig_library.h"

#include <dlfcn.h>

#include "vantrel/text/lexer/oniguruma_regex.h"

namespace oniguruma {

namespace {

// T is deduced from the destination, so functions and data share this one lookup.
template <typename T>
bool resolve(void* handle, const char* name, T& out, std::string& error) {
    // Clears an older error, so that the reason read below belongs to this lookup.
    dlerror();
    void* address = dlsym(handle, name);
    if (!address) {
        const char* reason = dlerror();
        error = std::string("missing ") + name + (reason ? std::string(": ") + reason : std::string());
        return false;
    }
    out = reinterpret_cast<T>(address);
    return true;
}

struct loaded_table {
    library_functions functions;
    std::string error;
    bool ok = false;
};

}  // namespace

bool load_library(const char* file, library_functions& out, std::string& error) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = std::string("unable to load ") + file + (reason ? std::string(": ") + reason : std::string());
        return false;
    }
    // Filled locally, so out stays untouched when a symbol is missing.
    library_functions f;
    OnigSyntaxType** default_syntax = nullptr;
    // Stops at the first missing symbol, which is the one error names.
    const bool ok =
        resolve(handle, "onig_initialize", f.initialize, error) && resolve(handle, "onig_new", f.new_regex, error) &&
        resolve(handle, "onig_free", f.free, error) &&
        resolve(handle, "onig_number_of_captures", f.number_of_captures, error) &&
        resolve(handle, "onig_search_with_param", f.search_with_param, error) &&
        resolve(handle, "onig_region_new", f.region_new, error) &&
        resolve(handle, "onig_region_free", f.region_free, error) &&
        resolve(handle, "onig_new_match_param", f.new_match_param, error) &&
        resolve(handle, "onig_free_match_param", f.free_match_param, error) &&
        resolve(handle, "onig_initialize_match_param", f.initialize_match_param, error) &&
        resolve(handle, "onig_set_retry_limit_in_match_of_match_param", f.set_retry_limit_in_match, error) &&
        resolve(handle, "onig_set_retry_limit_in_search_of_match_param", f.set_retry_limit_in_search, error) &&
        resolve(handle, "onig_error_code_to_str", f.error_code_to_str, error) &&
        resolve(handle, "OnigEncodingUTF32_LE", f.utf32_le, error) &&
        resolve(handle, "OnigDefaultSyntax", default_syntax, error);
    if (!ok) {
        error = std::string(file) + ": " + error;
        dlclose(handle);
        return false;
    }
    // OnigDefaultSyntax is itself a pointer variable, so dlsym gives its address and the value has
    // to be read through it.
    f.default_syntax = *default_syntax;
    out = f;
    return true;
}

bool probe_library(const char* file, std::string& error) {
    library_functions unused;
    return load_library(file, unused, error);
}

const library_functions* library(std::string* error) {
    // A failed load is kept like a good one: later calls do not try again but still get the
    // reason.
    static const loaded_table table = [] {
        loaded_table t;
        t.ok = load_library(library_file, t.functions, t.error);
        return t;
    }();
    if (!table.ok && error) *error = table.error;
    return table.ok ? &table.functions : nullptr;
}

}  // namespace oniguruma
