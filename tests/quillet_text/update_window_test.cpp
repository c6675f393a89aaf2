// The Update window's content for each stage of its task, and its keys, on the headless back end.
#include "quillet_text/update_window.h"

#include <gtest/gtest.h>

#include "px/event.h"
#include "px/headless/headless.h"
#include "px/keys.h"
#include "ui/button.h"
#include "ui/grid_container.h"
#include "ui/label.h"
#include "ui/progress_bar.h"

namespace {

struct UpdateWindow : ::testing::Test {
    void SetUp() override { px_headless_install(); }
    void TearDown() override { px_headless_uninstall(); }

    update_task_ref task = std::make_shared<update_task>();
    int installs = 0;
    SP<update_window> make() {
        return SP<update_window>(new update_window(task, [this] { ++installs; }));
    }

    static grid_container_control* grid(update_window& w) { return dynamic_cast<grid_container_control*>(w.content()); }
    static std::vector<std::string> buttons(update_window& w) {
        auto* row = dynamic_cast<grid_container_control*>(grid(w)->child_at(2, 0));
        std::vector<std::string> out;
        for (int32_t column = 1; control* c = row->child_at(0, column); ++column) {
            auto* b = dynamic_cast<button_control*>(c);
            auto* caption = b ? dynamic_cast<label_control*>(b->first_child) : nullptr;
            out.push_back(caption ? caption->text() : "?");
        }
        return out;
    }
    static bool bar_visible(update_window& w) { return grid(w)->child_at(1, 0)->visible; }
    static std::string status(update_window& w) {
        return dynamic_cast<label_control*>(grid(w)->child_at(0, 0))->text();
    }
    static bool key(update_window& w, int32_t code) {
        px_event e{};
        e.type = px_event_key;
        e.key.pressed = 1;
        e.key.key_code = code;
        return w.on_key(e);
    }
};

TEST_F(UpdateWindow, ButtonsFollowTheStage) {
    SP<update_window> w = make();
    EXPECT_EQ(buttons(*w), std::vector<std::string>{"Cancel"});
    EXPECT_FALSE(bar_visible(*w));
    task->stage.set(update_stage_downloading);
    EXPECT_TRUE(bar_visible(*w));
    EXPECT_EQ(buttons(*w), std::vector<std::string>{"Cancel"});
    control* before = w->content();
    w->set_stage(update_stage_downloading);
    EXPECT_EQ(w->content(), before) << "the same stage again rebuilds nothing";
    task->status_text.set("A new version of Quillet Text is ready to install");
    task->stage.set(update_stage_ready);
    EXPECT_FALSE(bar_visible(*w));
    EXPECT_EQ(buttons(*w), (std::vector<std::string>{"Install", "Cancel"}));
    EXPECT_EQ(status(*w), "A new version of Quillet Text is ready to install");
    task->stage.set(update_stage_no_update);
    EXPECT_EQ(buttons(*w), std::vector<std::string>{"OK"});
}

TEST_F(UpdateWindow, AFailedTaskShowsItsErrorAtOnce) {
    task->stage.set(update_stage_failed);
    task->status_text.set("Error: Corrupt patch");
    SP<update_window> w = make();
    EXPECT_EQ(status(*w), "Error: Corrupt patch");
    EXPECT_EQ(buttons(*w), std::vector<std::string>{"OK"});
    EXPECT_TRUE(key(*w, px_key_enter));
    EXPECT_TRUE(task->cancelled);
}

TEST_F(UpdateWindow, KeysAndInstallByStage) {
    SP<update_window> w = make();
    task->stage.set(update_stage_downloading);
    EXPECT_FALSE(key(*w, px_key_enter)) << "Enter does nothing while downloading";
    EXPECT_FALSE(task->cancelled);
    w->install();
    EXPECT_EQ(installs, 0);
    task->stage.set(update_stage_ready);
    EXPECT_TRUE(key(*w, px_key_enter));
    EXPECT_EQ(installs, 1);
    EXPECT_FALSE(key(*w, 'a'));
    EXPECT_TRUE(key(*w, px_key_escape));
    EXPECT_TRUE(task->cancelled);
}

TEST_F(UpdateWindow, ClosingTheWindowCancelsItsTask) {
    make().reset();
    EXPECT_TRUE(task->cancelled);
    EXPECT_EQ(task->window, nullptr);
}

}  // namespace
