#include "quillet_text/plugin_popup_menu.h"

#include <charconv>
#include <cstring>

#include "core/arena.h"
#include "core/menu_item.h"
#include "core/substring.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

plugin_popup_menu_delegate::~plugin_popup_menu_delegate() { report(-1); }

void plugin_popup_menu_delegate::report(int32_t index) {
    if (!on_done_) return;
    std::function<void(int32_t)> done = std::move(on_done_);
    on_done_ = nullptr;
    done(index);
}

void plugin_popup_menu_delegate::run(const char* command, px_window*) {
    int32_t index = 0;
    std::from_chars(command, command + std::strlen(command), index);
    report(index);
}

void show_plugin_popup_menu(vantrel_text_control* control, const std::vector<std::string>& items,
                            std::function<void(int32_t)> on_done) {
    ::px_window* window = control ? control::px_window(control) : nullptr;
    if (!control || items.empty() || !window) {
        if (on_done) on_done(-1);
        return;
    }
    auto* texts = new arena(4096);
    px_menu_item root;
    for (size_t i = 0; i < items.size(); ++i) {
        px_menu_item entry;
        entry.caption = substring(items[i]).c_str(*texts);
        entry.command = substring(std::to_string(i)).c_str(*texts);
        root.children.push_back(entry);
    }
    TextBufferView* view = control->view().get();
    const int64_t caret = view->sel().size() ? view->sel()[0].b : 0;
    const vec2 at = view->textToLayout(caret);
    const rect area = view->text_area_rect(control::rect_in_window(control));
    const vec2 corner{area.left + at.x, area.top + at.y + view->lineHeight()};
    px_show_popup_menu_with_delegate(window, corner, root, texts, new plugin_popup_menu_delegate(std::move(on_done)));
}
