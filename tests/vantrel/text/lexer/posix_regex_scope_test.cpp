// Oniguruma defines regcomp, regexec, regfree and regerror too: once the lexer has opened it, the
// process must still resolve them to the C library and get its behaviour.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <regex.h>

#include <string>

#include "vantrel/text/lexer/oniguruma_regex.h"

namespace {

// Compiling a pattern opens the library, so every test below sees it loaded.
void load_through_a_compile() { ASSERT_TRUE(oniguruma::compile(std::u32string(U"a+"), 0)); }

bool is_sanitizer_runtime(const std::string& object) {
    return object.find("libasan") != std::string::npos || object.find("libtsan") != std::string::npos ||
           object.find("libubsan") != std::string::npos;
}

TEST(PosixRegexScope, OnigurumaStaysOutOfTheGlobalScope) {
    load_through_a_compile();
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "onig_new"), nullptr);
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "onig_search_with_param"), nullptr);

    void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libc, nullptr);
    for (const char* name : {"regcomp", "regexec", "regfree", "regerror"}) {
        void* seen = dlsym(RTLD_DEFAULT, name);
        ASSERT_NE(seen, nullptr) << name;
        Dl_info info{};
        ASSERT_NE(dladdr(seen, &info), 0) << name;
        const std::string object = info.dli_fname ? info.dli_fname : "";
        EXPECT_EQ(object.find("libonig"), std::string::npos) << name << " comes from " << object;
        // A sanitizer may intercept a call and pass it on; what it passes to is checked by use below.
        if (!is_sanitizer_runtime(object)) {
            EXPECT_EQ(seen, dlsym(libc, name)) << name << " comes from " << object;
        }
    }
    dlclose(libc);
}

TEST(PosixRegexScope, RegcompAndRegexecBehaveAsTheCLibrarys) {
    load_through_a_compile();
    // Oniguruma's regcomp reads REG_EXTENDED (1 in the C library) as ignore-case over its basic
    // syntax, where the parentheses and + are literal, so this only matches with the C library's.
    regex_t re;
    ASSERT_EQ(regcomp(&re, "x(a+)b", REG_EXTENDED), 0);
    regmatch_t m[2];
    ASSERT_EQ(regexec(&re, "yxaab", 2, m, 0), 0);
    EXPECT_EQ(m[0].rm_so, 1);
    EXPECT_EQ(m[0].rm_eo, 5);
    EXPECT_EQ(m[1].rm_so, 2);
    EXPECT_EQ(m[1].rm_eo, 4);
    EXPECT_EQ(regexec(&re, "xb", 0, nullptr, 0), REG_NOMATCH);
    regfree(&re);

    regex_t bad;
    const int code = regcomp(&bad, "a[", REG_EXTENDED);
    ASSERT_NE(code, 0);
    char message[128] = {};
    EXPECT_GT(regerror(code, &bad, message, sizeof message), 1u);
    EXPECT_NE(std::string(message), "");
}

}  // namespace
