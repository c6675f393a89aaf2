// The clipboard calls on a back end without a clipboard (headless) and with no back end at all:
// copies go nowhere, pastes fail with emptied buffers, and the selection's owner is never held.
#include "px/clipboard.h"

#include <gtest/gtest.h>

#include <string>

#include "core/log.h"
#include "px/backend.h"
#include "px/event.h"
#include "px/headless/headless.h"
#include "support/recording_listener.h"

namespace {

// A selection owner that counts calls and does not manage its own lifetime: release deletes
// nothing, so it can live on the stack. refs is a balance that returns to 0 when each add_ref has
// met its release.
struct counted_owner : px_selection_callback {
    void primary_text(std::string* text) override {
        ++asked;
        *text = "held";
    }
    void add_ref() override { ++refs; }
    void release() override { --refs; }
    int asked = 0, refs = 0;
};

// The parameter says whether the headless back end is installed; with false the same calls run
// with no back end at all.
class no_clipboard : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) px_headless_install();
        // Added after the install and removed before the uninstall, so log_ holds only what the
        // test body causes.
        add_log_listener(&log_);
    }
    void TearDown() override {
        remove_log_listener(&log_);
        if (GetParam()) px_headless_uninstall();
    }
    int count_logged(const std::string& text) const {
        int n = 0;
        // Adds one for each whole-text match; a message that merely contains the text does not
        // count.
        for (const std::string& t : log_.texts()) n += t == text;
        return n;
    }
    recording_listener log_;
};

TEST_P(no_clipboard, a_paste_after_a_copy_fails_with_both_buffers_emptied) {
    // Makes sure the fixture really set up the case the parameter names.
    ASSERT_EQ(px_current_backend() != nullptr, GetParam());
    for (int32_t kind : {px_clipboard_system, px_clipboard_selection}) {
        SCOPED_TRACE(kind);
        px_copy_to_clipboard(kind, "copied", "quillet-text-extra", "bytes");
        std::string text = "stale", extra = "stale";
        EXPECT_FALSE(px_copy_from_clipboard(kind, &text, "quillet-text-extra", &extra));
        EXPECT_EQ(text, "");
        EXPECT_EQ(extra, "");
        // Either buffer may be left out.
        EXPECT_FALSE(px_copy_from_clipboard(kind, nullptr, nullptr, nullptr));
    }
    // An exact total over both kinds, so a lost or an extra message fails.
    EXPECT_EQ(count_logged("Unable to open clipboard"), 4);
}

TEST_P(no_clipboard, other_kinds_leave_the_buffers_untouched_and_log_nothing) {
    // Neither value is a known kind. The buffers keep their text here, unlike in the failed paste
    // above, which empties them.
    for (int32_t kind : {-1, 2}) {
        SCOPED_TRACE(kind);
        px_copy_to_clipboard(kind, "copied", nullptr, {});
        std::string text = "kept", extra = "kept";
        EXPECT_FALSE(px_copy_from_clipboard(kind, &text, "quillet-text-extra", &extra));
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(extra, "kept");
    }
    EXPECT_TRUE(log_.lines.empty());
}

TEST_P(no_clipboard, the_selection_owner_is_neither_held_nor_asked) {
    counted_owner owner;
    px_set_primary_selection(&owner);
    px_set_primary_selection(nullptr);
    std::string text = "stale";
    EXPECT_FALSE(px_copy_from_clipboard(px_clipboard_selection, &text, nullptr, nullptr));
    EXPECT_EQ(text, "");
    // Still 0 after being set, cleared and followed by a paste.
    EXPECT_EQ(owner.refs, 0);
    EXPECT_EQ(owner.asked, 0);
}

INSTANTIATE_TEST_SUITE_P(backends, no_clipboard, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "headless" : "no_back_end";
});

}  // namespace
