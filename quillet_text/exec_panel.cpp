#include "quillet_text/exec_panel.h"

#include <algorithm>
#include <vector>

#include "core/settings.h"
#include "core/utf.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/exec_command.h"
#include "quillet_text/output_panel.h"
#include "quillet_text/window_layout.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

class exec_panel_output : public exec_output {
public:
    explicit exec_panel_output(SP<edit_window::reference> window) : window_(std::move(window)) {}

    void begin(const exec_results& results) override {
        edit_window* w = window_->window;
        if (!w || w->closing()) return;
        SP<output_panel> panel = create_output_panel(*w, "exec", false);
        if (!panel) return;
        // Set before the reset: it makes the panel the window's results only when a file
        // pattern is there by then.
        settings* s = panel->text_view()->viewSettings().get();
        s->set("result_file_regex", value(results.file_regex));
        s->set("result_line_regex", value(results.line_regex));
        s->set("result_base_dir", value(results.base_dir));
        panel->reset();
        w->show_panel(substring("output.exec"), value());
    }

    void append(substring text) override {
        // Looked up each time: the panel may have been destroyed since the build began.
        edit_window* w = window_->window;
        auto* panel = dynamic_cast<output_panel*>(w && !w->closing() ? w->find_panel("output.exec") : nullptr);
        if (!panel) return;
        TextBufferView* view = panel->text_view().get();
        TextBuffer* b = view->buffer();
        // The caret stays where it was, so that the next result is looked for from there and not
        // from the end the output pushed it to.
        const std::vector<Region> before = view->sel().regions();
        b->insertCharacters(b->size(), utf8_to_utf32(text), true);
        const std::vector<Region>& after = view->sel().regions();
        if (!std::equal(before.begin(), before.end(), after.begin(), after.end(),
                        [](const Region& x, const Region& y) { return x.a == y.a && x.b == y.b; })) {
            RegionSet& sel = view->mutableSel();
            sel.clear();
            for (const Region& r : before) sel.append(r);
        }
    }

    void end() override {}

private:
    SP<edit_window::reference> window_;
};

// Owns the output the exec command writes into; the output outlives the command's last use.
class exec_panel_command : public command {
public:
    explicit exec_panel_command(SP<edit_window::reference> window) : output_(std::move(window)) {}
    const char* name() const override { return exec_.name(); }
    void run(const value& args) override { exec_.run(args); }

private:
    exec_panel_output output_;
    exec_command exec_{&output_};
};

}  // namespace

std::unique_ptr<command> make_exec_panel_command(edit_window& w) {
    return std::make_unique<exec_panel_command>(w.self_reference());
}
