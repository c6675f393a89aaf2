// The text control's context menu: the menu file with the event of the click in every command's
// arguments, and spelling suggestions for a misspelt word under the point.
#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/settings.h"
#include "core/utf.h"
#include "px/menu.h"
#include "ui/menu_loader.h"
#include "vantrel/ui/vantrel_text_control.h"

// Walks the menu depth first and changes it in place. An item that has both a command and children
// gets the event itself and passes it on to the children. Arguments that exist but are not an
// object stay as they are, and anything that is not an array is left alone.
void add_event_to_menu(value& menu, const value& event) {
    if (!menu.is_array()) return;
    for (value& element : menu.array_ref()) {
        if (!element.is_object()) continue;
        value::object_t& item = element.object_ref();
        if (item.count("command")) {
            auto args = item.find("args");
            if (args == item.end()) item["args"] = value(value::object_t{{"event", event}});
            else if (args->second.is_object()) args->second.object_ref()["event"] = event;
        }
        // Looked up only after "args" may have been inserted, so this iterator never has to
        // survive an insertion into the item.
        auto children = item.find("children");
        if (children != item.end()) add_event_to_menu(children->second, event);
    }
}

namespace {

// Menu items hold plain character pointers, so the text is copied into the arena with a closing
// zero ("-" takes 2 bytes) and stays valid after the string is gone.
const char* copy_text(const std::string& text, arena& texts) {
    char* out = static_cast<char*>(texts.alloc(text.size() + 1));
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return out;
}

// A null name leaves the item's command unset and its arguments unread, as for separators and "(No
// Suggestions)".
px_menu_item make_item(const std::string& caption, const char* name, const value& args, arena& texts) {
    px_menu_item item;
    item.caption = copy_text(caption, texts);
    if (name) {
        inline_buffer command;
        format_command(name, args, command);
        item.command = copy_text(command.str(), texts);
    }
    return item;
}

}  // namespace

vec2 vantrel_text_control::text_area_origin() const {
    const rect r = control::rect_in_window(this);
    return vec2{r.left, r.top};
}

// Returns false only when the menu file cannot be loaded; without a misspelt word the plain menu
// still counts as success. The texts arena must outlive root, whose items point into it.
bool vantrel_text_control::context_menu_items(vec2 point, px_menu_item& root, arena& texts) {
    const SP<settings>& s = view_->viewSettings();
    const value* widget = s ? s->get("is_widget") : nullptr;
    const char* file =
        widget && widget->is_bool() && widget->as_bool() ? "Widget Context.quillet-menu" : "Context.quillet-menu";
    value menu;
    if (!environment_.resources || !load_value_for_menu(file, environment_.resources, menu)) return false;
    // Must come before menu_from_value, which builds the items from this value. The spelling items
    // added below carry no event.
    add_event_to_menu(menu, value(value::object_t{{"x", value(point.x)}, {"y", value(point.y)}}));
    menu_from_value(menu, root, texts);

    const vec2 origin = text_area_origin();
    if (point.x < origin.x) return true;
    const int64_t offset = view_->textAtPoint(vec2{point.x - origin.x, point.y - origin.y});
    std::vector<std::u32string> suggestions;
    Region word;
    if (!buffer()->misspeltWordAt(offset, suggestions, word)) return true;
    const std::string word_text = utf32_to_utf8(buffer()->substr(word));
    std::vector<px_menu_item> front;
    for (const std::u32string& suggestion : suggestions) {
        const std::string text = utf32_to_utf8(suggestion);
        front.push_back(
            make_item(text, "correct_spelling",
                      value(value::object_t{
                          {"correction", value(text)}, {"begin", value(word.begin())}, {"end", value(word.end())}}),
                      texts));
    }
    if (suggestions.empty()) front.push_back(make_item("(No Suggestions)", nullptr, value(), texts));
    front.push_back(make_item("-", nullptr, value(), texts));
    front.push_back(
        make_item("Add " + word_text, "add_word", value(value::object_t{{"word", value(word_text)}}), texts));
    front.push_back(
        make_item("Ignore " + word_text, "ignore_word", value(value::object_t{{"word", value(word_text)}}), texts));
    front.push_back(make_item("-", nullptr, value(), texts));
    // Two suggestions put six items ahead of the file's own: both words, a separator, Add, Ignore
    // and a separator.
    root.children.insert(root.children.begin(), front.begin(), front.end());
    return true;
}

// Only (-1, -1) stands for "no point"; (-1, 5) is kept. The substitute lies on the last pixel row
// of the caret's line: layout y 40, origin 10 and line height 18 give 67.
vec2 vantrel_text_control::context_menu_point(vec2 point) {
    if (point.x != -1 || point.y != -1) return point;
    const RegionSet& sel = view_->sel();
    const int64_t b = sel.empty() ? 0 : sel[sel.size() - 1].b;
    const vec2 layout = view_->textToLayout(b);
    const vec2 origin = text_area_origin();
    return vec2{layout.x + origin.x, layout.y + origin.y + view_->lineHeight() - 1};
}

void vantrel_text_control::show_context_menu(vec2 point) {
    point = context_menu_point(point);
    control::focus(this);
    auto texts = std::make_unique<arena>(4096);
    px_menu_item root;
    if (!context_menu_items(point, root, *texts)) return;
    // The early return above frees the arena through its unique_ptr; here release() gives it up,
    // because the items shown still point into it.
    px_show_popup_menu(control::px_window(this), point, root, texts.release());
}
