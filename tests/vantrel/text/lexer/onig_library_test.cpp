// Opening Oniguruma at run time: a missing file or one without its entries is refused with a
// reason that names what is missing.
#include <gtest/gtest.h>

#include <string>

#include "vantrel/text/lexer/oniguruma_regex.h"

namespace {

TEST(OnigLibrary, LoadFailuresSayWhatIsMissing) {
    struct failure_case {
        const char* file;
        const char* reason;
    };
    const failure_case cases[] = {
        {"libonig-absent.so.0", "unable to load libonig-absent.so.0"},
        {"libm.so.6", "libm.so.6: missing onig_initialize"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(oniguruma::probe_library(c.file, error)) << c.file;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
    std::string error;
    EXPECT_TRUE(oniguruma::probe_library("libonig.so.5", error)) << error;
}

}  // namespace
