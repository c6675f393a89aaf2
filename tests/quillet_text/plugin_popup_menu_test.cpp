/*
 * Checks that a plugin's popup menu reports one result for each showing: the index picked, or -1
 * when nothing was picked or the menu could not be shown. The delegate is tested alone first, then
 * the show function, and last the whole operation, where the result travels back to the plugin as
 * an integer callback.
 */
#include "quillet_text/plugin_popup_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "plugin_fake_host.h"
#include "quillet_text/plugin_api.h"
#include "quillet_text/plugin_loader.h"

namespace {

TEST(plugin_popup_menu, the_plugin_hears_the_choice_or_minus_one_exactly_once) {
    struct menu_case {
        const char* picked;  // null: closed without a choice
        std::vector<int32_t> heard;
    };
    const menu_case cases[] = {{"1", {1}}, {"0", {0}}, {nullptr, {-1}}};
    for (const menu_case& c : cases) {
        std::vector<int32_t> heard;
        {
            plugin_popup_menu_delegate delegate([&](int32_t i) { heard.push_back(i); });
            if (c.picked) {
                delegate.run(c.picked, nullptr);
                // The second pick must be ignored: for "1" the record stays {1}.
                delegate.run(c.picked, nullptr);
            }
        }
        // Checked after the inner block because the delegate reports -1 as it is destroyed, and
        // only if no pick came before.
        EXPECT_EQ(heard, c.heard) << (c.picked ? c.picked : "closed");
    }
    // Without a callback nothing is told.
    { plugin_popup_menu_delegate quiet(nullptr); }
}

TEST(plugin_popup_menu, no_view_or_no_texts_report_minus_one_at_once) {
    std::vector<int32_t> heard;
    show_plugin_popup_menu(nullptr, {"a", "b"}, [&](int32_t i) { heard.push_back(i); });
    EXPECT_EQ(heard, std::vector<int32_t>{-1});

    // The same through the operation: callback 38 with -1, then the callback's release.
    test_ui_loop loop;
    plugin_loader loader(nullptr);
    plugin_api api;
    plugin_api_context context;
    context.loader = &loader;
    api.set_context(std::move(context));
    fake_bridge fake(&api);
    ASSERT_TRUE(fake.host && fake.host->make_ready(fake.bridge, loop, true));
    fake.host->clear();
    byte_writer args;
    // No control was registered with this loader, so 99 finds no view and the answer is -1 despite
    // the three texts. The 12 written after them is the callback id that the answer and the
    // release refer to.
    write_i32(args, 99);
    write_str_vector(args, {"one", "two", "three"});
    write_word64(args, 12);
    write_i32(args, 0);
    write_i32(args, 0);
    byte_reader in(args.data(), args.data() + args.size());
    byte_writer result;
    ASSERT_TRUE(api.has_result(136));
    api.run_operation(136, in, &result);
    ASSERT_TRUE(fake.host->wait_for(2));
    auto seen = fake.host->messages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].opcode, api_cb_integer_callback);
    byte_reader told(seen[0].bytes.data(), seen[0].bytes.data() + seen[0].bytes.size());
    EXPECT_EQ(read_word64(told), 12u);
    EXPECT_EQ(read_i32(told), -1);
    EXPECT_EQ(seen[1].opcode, api_note_release);
}

}  // namespace
