// The GTK back end takes the process locale from the environment; numbers in settings and themes
// must still read and write the same under a comma-decimal locale.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <clocale>
#include <string>

#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/value.h"
#include "px/backend.h"
#include "px/linux/gtk_backend.h"
#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

// Makes the German locale in a temporary folder when the system does not have it.
std::string german_locale_path(const std::string& folder) {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        std::setlocale(LC_ALL, "C");
        return "";
    }
    std::string target = folder + "/de_DE.UTF-8";
    const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
    gint status = -1;
    bool ran = g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr,
                            GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                            nullptr, nullptr, nullptr, nullptr, &status, nullptr);
    return ran && g_spawn_check_wait_status(status, nullptr) ? folder : "";
}

TEST(gtk_locale, settings_and_theme_fractions_round_trip_under_a_comma_decimal_locale) {
    if (!support::in_test_child()) {
        support::temp_dir dir;
        std::string locpath = german_locale_path(dir.path());
        if (locpath.empty() && !std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
        std::setlocale(LC_ALL, "C");
        support::child_options options;
        options.env = {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"};
        if (!locpath.empty()) options.env.push_back("LOCPATH=" + locpath);
        ASSERT_TRUE(support::run_test_in_child(options));
        return;
    }
    g_setenv("NO_AT_BRIDGE", "1", FALSE);
    // Without a display the layer starts window-less; the locale is set as GTK would.
    if (!px_init(px_gtk_backend(), "Quillet Text", "org.quillet.text")) {
        ASSERT_TRUE(px_init(px_gtk_backend(), "Quillet Text", "org.quillet.text", px_init_no_windows));
    }
    if (!px_current_backend()->has_display()) std::setlocale(LC_ALL, "");
    // The locale really is the comma-decimal one.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const std::string text = R"({"font_size": 10.5, "line_padding_top": 0.25, "theme": {"opacity": 0.8}})";
    value v;
    ASSERT_TRUE(parse_json(text, v));
    inline_buffer out;
    write_json(v, out);
    EXPECT_EQ(out.str(), text);
    px_uninstall_backend();
}

}  // namespace
