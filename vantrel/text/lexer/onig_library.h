// Oniguruma's functions, loaded at run time into a scope of their own. The library also defines
// regcomp, regexec, regfree and regerror; linked normally they would stand in for the C
// library's in the whole process (the GL set-up under GTK calls regexec), so it is opened with
// RTLD_LOCAL and reached only through this table.
#pragma once

#include <oniguruma.h>

#include <string>

namespace oniguruma {

// The functions and data the lexer's regex layer uses, resolved from one opened library.
struct library_functions {
    decltype(&::onig_initialize) initialize = nullptr;
    decltype(&::onig_new) new_regex = nullptr;
    decltype(&::onig_free) free = nullptr;
    decltype(&::onig_number_of_captures) number_of_captures = nullptr;
    decltype(&::onig_search_with_param) search_with_param = nullptr;
    decltype(&::onig_region_new) region_new = nullptr;
    decltype(&::onig_region_free) region_free = nullptr;
    decltype(&::onig_new_match_param) new_match_param = nullptr;
    decltype(&::onig_free_match_param) free_match_param = nullptr;
    decltype(&::onig_initialize_match_param) initialize_match_param = nullptr;
    decltype(&::onig_set_retry_limit_in_match_of_match_param) set_retry_limit_in_match = nullptr;
    decltype(&::onig_set_retry_limit_in_search_of_match_param) set_retry_limit_in_search = nullptr;
    decltype(&::onig_error_code_to_str) error_code_to_str = nullptr;
    OnigEncoding utf32_le = nullptr;           // the library's OnigEncodingUTF32_LE
    OnigSyntaxType* default_syntax = nullptr;  // OnigDefaultSyntax as it was when loaded
};

// The file name the process-wide table is loaded from.
inline constexpr const char* library_file = "libonig.so.5";

// Opens the file (RTLD_NOW | RTLD_LOCAL) and resolves every entry. False with the reason in
// error when the file does not open or lacks one of them; the handle then is closed again.
// A table that loads keeps its library open for the life of the process.
bool load_library(const char* file, library_functions& out, std::string& error);

// The process-wide table, loaded once on first use (thread-safe); null when the library is
// missing, with the reason in *error when given.
const library_functions* library(std::string* error = nullptr);

}  // namespace oniguruma
