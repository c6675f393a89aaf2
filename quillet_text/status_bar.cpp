/*
 * Keeps a one-row grid of status text, task progress and element buttons up to date. set_sheet
 * hooks the active view and buffer, or an image's callback, each element's listener refreshes its
 * own button, and a change in the task list starts an animation that polls progress until the list
 * is empty. These callbacks carry no new text: the label concerned is worked out again from the
 * current state. Menus are built anew at each click, their strings in an arena that show_menu_at
 * hands on or deletes. The callbacks hold a bare this, so detach_sheet and the destructor must
 * take them back in time.
 */
#include "quillet_text/status_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/command.h"
#include "core/inline_buffer.h"
#include "core/ui_post.h"
#include "core/value.h"
#include "quillet_text/sheet.h"
#include "ui/load_value.h"
#include "ui/menu_loader.h"
#include "vantrel/text/every_load.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/view_state.h"
#include "vantrel/ui/notification_manager.h"

namespace {

constexpr int64_t menu_block_size = 2048;

// build_panel_menu passes literals or strings from the menu's arena, so the text lasts as long as
// the menu does.
px_menu_item menu_entry(const char* caption, const char* command) {
    px_menu_item m;
    m.caption = caption;
    m.command = command;
    return m;
}

px_menu_item separator() { return menu_entry("-", ""); }

// Bytes outside A to Z stay as they are, so UTF-8 sequences are left intact. The result serves
// only as a sort key.
std::string ascii_lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct panel_item {
    std::string caption;
    std::string command;
};

}  // namespace

::size_hints min_width_label_control::size_hints() {
    ::size_hints h = label_control::size_hints();
    // All three hints are raised, so the minimum cannot end up above the preferred or largest
    // width: with a minimum of 84, hints of 30, 30 and 30 become 84, 84 and 84.
    h.min.x = std::max(h.min.x, min_width_);
    h.preferred.x = std::max(h.preferred.x, min_width_);
    h.max.x = std::max(h.max.x, min_width_);
    return h;
}

// The label is refreshed before the list is checked, so the last step, which finds no tasks and
// ends the animation, still updates it. tasks_changed starts a new one when needed.
bool update_progress_animation::step(double) {
    bar_->update_progress();
    return !bar_->active_tasks()->empty();
}

status_bar::status_bar(status_bar_host* window, status_bar_services services)
    : window_(window), services_(std::move(services)), tasks_(services_.tasks) {
    // With no list from the services the bar makes its own, so tasks_ is not null from here on.
    if (!tasks_) tasks_ = SP<task_progress_list>(new task_progress_list);
    set_theme_class(this, "status_bar");

    // The order here is the order of the buttons: element i sits in column i + 3.
    elements_.push_back(SP<status_bar_element>(new spell_check_element));
    elements_.push_back(SP<status_bar_element>(new encoding_element));
    elements_.push_back(SP<status_bar_element>(new line_ending_element));
    elements_.push_back(SP<status_bar_element>(new indentation_element));
    elements_.push_back(SP<status_bar_element>(new syntax_element(services_.syntaxes)));

    // Columns 0 to 2 hold the panel button, the status text and the progress label. Five elements
    // thus make 8 columns, the last button in column 7.
    const int32_t columns = static_cast<int32_t>(elements_.size()) + 3;
    grid_ = SP<grid_container_control>(new grid_container_control(1, columns));
    grid_->spacing = 0;
    grid_->margin_x = 0;
    grid_->margin_y = 0;
    grid_->row_weights = {1.0f};
    grid_->column_weights.assign(size_t(columns), 0.0f);
    // The status text's column is the only one with a weight, so spare width goes there and the
    // buttons stay at the right.
    grid_->column_weights[1] = 1.0f;

    panel_button_ = SP<button_control>(new button_control);
    set_theme_class(panel_button_.get(), "panel_button_control");
    panel_button_->set_tooltip_text("Switch Panel");
    panel_button_->set_on_click([this] { show_panel_menu(); });
    grid_->add_child_at(panel_button_.get(), 0, 0, grid_align_left);

    status_container_ = SP<themed_container_control>(new themed_container_control);
    set_theme_class(status_container_.get(), "status_container");
    status_label_ = SP<label_control>(new label_control(std::string()));
    add_child(status_container_.get(), status_label_.get());
    grid_->add_child_at(status_container_.get(), 0, 1, grid_align_left);

    progress_label_ = SP<min_width_label_control>(new min_width_label_control(std::string(), progress_min_width));
    grid_->add_child_at(progress_label_.get(), 0, 2, 0);

    // Sized once, before the loop: b refers into the vector, and the callbacks find their state by
    // index.
    buttons_.resize(elements_.size());
    for (size_t i = 0; i < elements_.size(); ++i) {
        element_button_state& b = buttons_[i];
        b.button = SP<button_control>(new button_control);
        set_theme_class(b.button.get(), "status_button");
        b.label = SP<label_control>(new label_control(std::string()));
        add_child(b.button.get(), b.label.get());
        b.button->set_on_click([this, i] { show_element_menu(i); });
        b.shown_text = elements_[i].get();
        const char* menu = elements_[i]->menu_name();
        // An element is matched by its menu's name. Only these two menus have a setting that can
        // hide the button; other elements show their text directly.
        const char* key = nullptr;
        if (menu && std::string(menu) == "Encoding.quillet-menu") key = "show_encoding";
        if (menu && std::string(menu) == "Line Endings.quillet-menu") key = "show_line_endings";
        if (key) {
            // The default of true keeps the button when the setting is absent or not a boolean.
            b.flag = std::make_unique<setting_stream_source>(services_.window_settings, key, true);
            // gated holds bare pointers to the element and to flag. It is declared after flag in
            // the struct, so it is destroyed first.
            b.gated = std::make_unique<stream_map2>(elements_[i].get(), b.flag.get(), text_while_flag);
            b.shown_text = b.gated.get();
        }
        b.listener = std::make_unique<observer>();
        b.listener->set_callback([this, i] { refresh_element_button(i); });
        b.shown_text->add_listener(b.listener.get());
        // Called directly so that the button's first state does not wait for a change.
        refresh_element_button(i);
    }
    add_child(this, grid_.get());

    update_status_text();
    // A list handed in may already hold tasks, and on_change is hooked only on the next line, so
    // their animation is started here.
    if (!tasks_->empty()) add_animation(this, new update_progress_animation(this));
    tasks_->on_change = [this] { tasks_changed(); };
    if (window_ && window_->window_control()) add_listener(window_->window_control(), this);
}

status_bar::~status_bar() {
    // The list may be shared and outlive the bar, while the callback holds a bare this.
    tasks_->on_change = nullptr;
    detach_sheet();
    sheet_ = nullptr;
    // Dropping the sheet makes an element notify, which runs refresh_element_button. That needs
    // buttons_ and grid_, so buttons_ is cleared only afterwards.
    for (const SP<status_bar_element>& e : elements_) e->set_sheet(nullptr);
    buttons_.clear();
    // The host is asked for its control once more, so it must still be alive when the bar is
    // destroyed.
    if (window_ && window_->window_control()) remove_listener(window_->window_control(), this);
}

// An empty text takes the button out of the grid instead of leaving a blank one; buttons_ keeps it
// alive for its return. The shown flag makes sure it is not added or removed twice. Element 2
// comes back in column 5, whichever neighbours are hidden.
void status_bar::refresh_element_button(size_t i) {
    element_button_state& b = buttons_[i];
    const std::string text = b.shown_text->current();
    b.label->set_text(text);
    if (text.empty() && b.shown) {
        grid_->remove_child(b.button.get());
        b.shown = false;
    } else if (!text.empty() && !b.shown) {
        grid_->add_child_at(b.button.get(), 0, static_cast<int32_t>(i) + 3, 0);
        b.shown = true;
    }
}

std::string status_bar::element_button_text(size_t i) const { return buttons_[i].label->text(); }

// Works from the remembered view and buffer, not from the sheet's present view, which may already
// be another one. The references held here keep the old pair alive until the listeners are off.
void status_bar::detach_sheet() {
    if (listened_view_) listened_view_->removeListener(this);
    if (listened_buffer_) listened_buffer_->removeListener(this);
    listened_view_ = nullptr;
    listened_buffer_ = nullptr;
    if (auto* image = dynamic_cast<image_status_source*>(sheet_.get())) image->set_information_callback(nullptr);
}

void status_bar::set_sheet(sheet* s) {
    // The same sheet may come with a new view after it loaded another file.
    if (s == sheet_.get() && sheet_text_view(s) == listened_view_.get()) return;
    // Must come before sheet_ changes, since the image callback is taken off the sheet that sheet_
    // still names.
    detach_sheet();
    sheet_ = SP<sheet>(s);
    if (TextBufferView* view = sheet_text_view(s)) {
        listened_view_ = SP<TextBufferView>(view);
        listened_buffer_ = SP<TextBuffer>(view->buffer());
        auto update = [this] { update_status_text(); };
        // All of these are registered under this, so detach_sheet needs one removeListener call
        // for the buffer and one for the view.
        listened_buffer_->addUndoListener(this, update);
        addEveryLoadListener(*listened_buffer_, this, update);
        listened_view_->addStatusListener(this, update);
    } else if (auto* image = dynamic_cast<image_status_source*>(s)) {
        image->set_information_callback([this] { update_status_text(); });
    }
    update_status_text();
    for (const SP<status_bar_element>& e : elements_) e->set_sheet(s);
}

void status_bar::update_status_text() {
    std::string text;
    if (TextBufferView* view = sheet_text_view(sheet_.get())) {
        // The comma after the last entry is wanted, as the caret text follows it.
        for (const auto& [key, entry] : view->statusEntries()) text += entry + ", ";
        text += statusText(*view);
    } else if (auto* image = dynamic_cast<image_status_source*>(sheet_.get())) {
        int32_t width = 0, height = 0;
        uint64_t bytes = 0;
        if (image->image_status(width, height, bytes)) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%ix%i pixels, %u bytes", width, height, static_cast<uint32_t>(bytes));
            text = buf;
        }
    }
    // The separator appears only between two texts: "10x20 pixels, 512 bytes; Saved", but plain
    // "Saved" when there is no sheet.
    if (!message_.empty()) {
        if (!text.empty()) text += "; ";
        text += message_;
    }
    status_label_->set_text(text);
}

void status_bar::set_status_message(const std::string& text) {
    // Counted up on every call, even for the same or an empty text, which makes earlier timers
    // void. With messages at 0 s and 3 s, the timer at 4 s finds 2 instead of its own 1 and
    // returns; the one at 7 s clears the text.
    const int32_t counter = ++message_counter_;
    if (!text.empty()) {
        // The timer may fire after the bar is gone; the weak reference is then empty.
        weak_ref<status_bar> self(this);
        px_post_function(
            [self, counter] {
                status_bar* bar = self.get();
                if (!bar || bar->message_counter_ != counter) return;
                bar->message_.clear();
                bar->update_status_text();
            },
            message_timeout_ms);
    }
    // A repeated message only restarts the time; the label already shows it.
    if (text != message_) {
        message_ = text;
        update_status_text();
    }
}

void status_bar::update_progress() {
    const double progress = tasks_->progress();
    const double elapsed = tasks_->elapsed();
    const int32_t percent = static_cast<int32_t>(std::trunc(progress * 100.0));
    const bool showing = !progress_label_->text().empty();
    // elapsed / progress estimates the total time. At 0.5 s, 10% done means about 5 s, so the
    // label appears; 50% done means 1 s, so it stays hidden. Once visible it skips this test and
    // does not flicker when the estimate drops. The check against 0.001 comes first and keeps the
    // division away from zero.
    const bool show = progress > 0.001 && percent <= 99 && (showing || (elapsed > 0.25 && elapsed / progress > 2.0));
    std::string text;
    if (show) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%2d%%", percent);
        text = buf;
    }
    progress_label_->set_text(text);
    progress_label_->set_tooltip_text(tasks_->text());
}

void status_bar::tasks_changed() {
    // Keeps to one animation at a time. The name must match what
    // update_progress_animation::property_name returns.
    if (!find_animation(this, "update_progress")) add_animation(this, new update_progress_animation(this));
}

void status_bar::focus_gained(control*) {
    NotificationManager* manager = NotificationManager::instance();
    if (!manager) return;
    weak_ref<status_bar> self(this);
    // This replaces the handler set by another window's bar, so messages go to the window focused
    // last. The handler may outlive this bar; the weak reference then drops the message.
    manager->setStatusHandler([self](const std::string& text) {
        if (status_bar* bar = self.get()) bar->set_status_message(text);
    });
}

// Takes ownership of texts: it goes to the services' shower or to px_show_popup_menu, or is
// deleted when there is no window to open the menu in.
void status_bar::show_menu_at(button_control* button, const px_menu_item& root, arena* texts) {
    ::px_window* platform = px_window(button);
    // A button that is in no platform window falls back to the host's.
    if (!platform && window_ && window_->window_control()) platform = px_window(window_->window_control());
    const rect r = rect_in_window(button);
    const vec2 corner{r.left, r.bottom};
    if (services_.show_menu) services_.show_menu(platform, corner, root, texts);
    else if (platform) px_show_popup_menu(platform, corner, root, texts);
    else delete texts;
}

void status_bar::show_panel_menu() {
    if (!window_) return;
    auto* texts = new arena(menu_block_size);
    px_menu_item root;
    build_panel_menu(*window_, root, *texts);
    show_menu_at(panel_button_.get(), root, texts);
}

void status_bar::show_element_menu(size_t i) {
    if (i >= elements_.size()) return;
    const char* name = elements_[i]->menu_name();
    if (!name || !services_.resources) return;
    auto* texts = new arena(menu_block_size);
    px_menu_item root;
    // On failure the arena has not been handed on, so it is deleted here.
    if (!build_element_menu(name, services_.resources, services_.menus, root, *texts)) {
        delete texts;
        return;
    }
    show_menu_at(buttons_[i].button.get(), root, texts);
}

// "my_panel" becomes "My Panel". A word's first character ends the word start even when it is no
// letter, so "2nd_run" becomes "2nd Run".
std::string caption_from_name(const std::string& name) {
    std::string out = name;
    bool word_start = true;
    for (char& c : out) {
        if (c == '_') c = ' ';
        if (c == ' ') {
            word_start = true;
            continue;
        }
        if (word_start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        word_start = false;
    }
    return out;
}

void build_panel_menu(status_bar_host& window, px_menu_item& root, arena& texts) {
    static const std::string output_prefix = "output.";
    std::vector<panel_item> main_items, output_items;
    for (const std::string& name : window.panel_names()) {
        if (window.panel_unlisted(name)) continue;
        // The find results are offered only once they hold text.
        if (name == "output.find_results" && window.panel_empty(name)) continue;
        value args(value::object_t{{"panel", value(name)}});
        // A name that matches no case below keeps itself as caption and joins the main group.
        std::string caption = name;
        bool output = false;
        if (name == "console") {
            caption = "Console";
            args.object_ref()["toggle"] = value(true);
        } else if (name == "find") {
            caption = "Find";
            args.object_ref()["reverse"] = value(false);
        } else if (name == "find_in_files") {
            caption = "Find in Files";
        } else if (name == "replace") {
            caption = "Replace";
            args.object_ref()["reverse"] = value(false);
        } else if (name == "output.find_results") {
            // Tested before the "output." prefix, so that this panel lands in the main group
            // despite its name.
            caption = "Find Results";
        } else if (name == "output.exec") {
            caption = "Build Results";
            output = true;
        } else if (name.compare(0, output_prefix.size(), output_prefix) == 0) {
            // "output.my_panel" becomes "Output: My Panel".
            caption = "Output: " + caption_from_name(name.substr(output_prefix.size()));
            output = true;
        }
        inline_buffer buf;
        (output ? output_items : main_items).push_back({caption, format_command("show_panel", args, buf).str()});
    }
    auto by_caption = [](const panel_item& a, const panel_item& b) {
        return ascii_lower(a.caption) < ascii_lower(b.caption);
    };
    // A stable sort, so panels with equal captions keep the window's order.
    std::stable_sort(main_items.begin(), main_items.end(), by_caption);
    std::stable_sort(output_items.begin(), output_items.end(), by_caption);

    // The items' strings die with the local vectors on return, while the menu is shown later; the
    // arena's text outlasts them.
    auto add = [&](const panel_item& p) {
        root.children.push_back(menu_entry(substring(p.caption).c_str(texts), substring(p.command).c_str(texts)));
    };
    if (window.panel_shown()) {
        root.children.push_back(menu_entry("Hide Panel", "hide_panel"));
        root.children.push_back(separator());
    }
    // Captions Replace, Console and Find give Console, a separator, Find, Replace.
    for (size_t i = 0; i < main_items.size(); ++i) {
        add(main_items[i]);
        if (i == 0) root.children.push_back(separator());
    }
    if (!output_items.empty()) {
        root.children.push_back(separator());
        for (const panel_item& p : output_items) add(p);
    }
}

bool build_element_menu(const char* menu_name, resource_loader* resources, const menu_loader* menus, px_menu_item& root,
                        arena& texts) {
    value loaded;
    // root is left untouched on failure.
    if (!resources || !load_value_for_menu(menu_name, resources, loaded)) return false;
    px_menu_item parsed;
    menu_from_value(loaded, parsed, texts);
    px_menu_item expanded;
    if (menus) expand_menu(*menus, parsed, expanded, texts);
    else expanded = parsed;
    // A file whose only top item is "Encoding" with three children yields those three, and the
    // wrapper's caption is dropped. An empty menu leaves root without children and still counts as
    // loaded.
    if (expanded.children.size() == 1) {
        px_menu_item only = std::move(expanded.children[0]);
        root.children = std::move(only.children);
    } else {
        root.children = std::move(expanded.children);
    }
    return true;
}
