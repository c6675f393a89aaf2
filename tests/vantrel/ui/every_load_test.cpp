// The text control and the minimap follow every load and revert of their buffer, although the
// buffer tells a loaded listener only once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "text_control_window_fixture.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/minimap.h"

namespace {

class loaded_counter : public vantrel_text_control::handler {
public:
    explicit loaded_counter(int* loads) : loads_(loads) {}
    void buffer_loaded(vantrel_text_control*) override { ++*loads_; }

private:
    int* loads_;
};

struct EveryLoad : text_control_window_fixture {
    void SetUp() override {
        text_control_window_fixture::SetUp();
        start_file_loading();
        control->setHandler(std::make_unique<loaded_counter>(&handler_loads));
        map = SP<vantrel_minimap_control>(new vantrel_minimap_control(control->view(), &canvas, &styled_services));
        ::control::add_child(root.get(), map.get());
        ::control::set_frame(map.get(), rect{200, 0, 240, 100});
    }
    void TearDown() override {
        ASSERT_TRUE(loop.run_until([] { return file_loads_pending() == 0; }));
        map = nullptr;
        text_control_window_fixture::TearDown();
    }

    void load(const std::string& path) { buffer->load(std::make_unique<FileBufferSource>(path, 0)); }
    // Paints what the start of the load invalidated, then lets the load end.
    void finish_load() {
        px_headless_paint(pw);
        ASSERT_TRUE(loop.run_until([&] { return !buffer->isLoading(); }));
    }
    // Where the carets stand and where the selection says they should.
    std::vector<vec2> shown_carets() {
        std::vector<vec2> out;
        for (const caret_record& r : control->carets()) out.push_back(r.position);
        return out;
    }
    std::vector<vec2> selection_carets() {
        std::vector<vec2> out;
        for (const Region& r : view()->sel()) {
            const vec2 at = view()->layoutAtX(r.b, r.x);
            out.push_back(vec2{std::round(at.x), std::round(at.y)});
        }
        return out;
    }

    support::temp_dir dir;
    test_ui_loop loop;
    int handler_loads = 0;
    SP<vantrel_minimap_control> map;
};

TEST_F(EveryLoad, ControlAndMinimapFollowTheFirstLoadAndEachRevertAndReload) {
    const std::string file = dir / "notes.txt";
    support::temp_dir::write(file, "one\ntwo\n");
    load(file);
    finish_load();
    ::control::focus(control.get());

    struct step {
        bool revert;  // else a new load of the same buffer
        const char* text;
    };
    const step steps[] = {
        {true, "alpha\nbeta\ngamma\n"},
        {true, "delta epsilon\nzeta\neta\ntheta\n"},
        {false, "x\ny\n"},
    };
    int loads = 1;
    EXPECT_EQ(handler_loads, loads);
    for (const step& s : steps) {
        select({Region(2, 2), Region(6, 6)});  // two carets the control was not told of
        support::temp_dir::write(file, s.text);
        if (s.revert) buffer->revert();
        else load(file);
        finish_load();
        ++loads;
        ASSERT_EQ(utf32_to_utf8(usubstring(buffer->allText())), s.text);
        EXPECT_EQ(handler_loads, loads) << s.text;
        // A revert brings both carets back; a new load starts with one at the start.
        EXPECT_EQ(view()->sel().size(), s.revert ? 2u : 1u) << s.text;
        EXPECT_EQ(shown_carets(), selection_carets()) << s.text;
        const irect invalid = px_headless_invalid_area(pw);
        EXPECT_TRUE(invalid.intersects(irect{0, 0, 200, 100})) << "text not redrawn: " << s.text;
        EXPECT_TRUE(invalid.intersects(irect{200, 0, 240, 100})) << "minimap not redrawn: " << s.text;
    }
}

}  // namespace
