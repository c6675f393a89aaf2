/*
 * Shows one group of a sheet_list as a tab strip and turns the user's actions on it into calls on
 * that list. The strip's listener passes each action to the header's handler, which calls the
 * list; the tabs themselves come from the group's table source. Depending on a setting, which may
 * change at run time, the strip sits directly in the header or in a scroll area with buttons
 * beside it. Strip, listener and button closures point back without owning, so the header has to
 * cut these ties when it is destroyed.
 */
#include "quillet_text/sheet_tabs.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/arena.h"
#include "px/platform.h"
#include "quillet_text/sheet_rows.h"
#include "ui/menu_loader.h"
#include "ui/property.h"
#include "vantrel/text/styler_manager.h"

namespace {

// Copies the text with its closing zero into the arena, so that menu entries don't depend on the
// string it came from, which may be a temporary.
const char* copy_text(arena& texts, const std::string& s) {
    char* out = static_cast<char*>(texts.alloc(s.size() + 1));
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

// Clamps before converting, because casting a float outside the byte's range is undefined. The
// fraction is cut off, not rounded: 0.5 gives 127.
uint8_t channel_byte(float v) { return v <= 0 ? 0 : v >= 1 ? 255 : uint8_t(v * 255); }

// The strip's user actions, passed on to the header's handler.
class pane_tabset_listener : public tabset_listener {
public:
    explicit pane_tabset_listener(sheet_tab_header_control* header) : header_(header) {}
    void selection_changed(tabset_control* set, int32_t index) override {
        // The header takes on the tint of the newly shown tab before the list hears of the choice
        // and tells its own handlers.
        if (auto* strip = dynamic_cast<pane_tabset_control*>(set)) strip->selection_shown(index);
        header_->handler()->tab_chosen(index);
    }
    void double_clicked(tabset_control*) override { header_->handler()->new_tab_requested(); }
    void context_menu(vec2 point, int32_t index) override { header_->handler()->context_menu(point, index); }
    bool drop_outside(vec2 point, drag_data* data) override { return header_->handler()->dropped_outside(point, data); }

private:
    sheet_tab_header_control* header_;
};

}  // namespace

// Walks the whole menu and overwrites each "group" and "index" member at any depth, whatever it
// held. For tab 2 of group 0, an entry with {"group": -1, "index": -1} in its arguments ends up
// with 0 and 2. Plain values under other keys stay as they are.
void address_tab_commands(value& v, int32_t group, int32_t index) {
    if (v.is_array()) {
        for (value& e : v.array_ref()) address_tab_commands(e, group, index);
    } else if (v.is_object()) {
        for (auto& [key, member] : v.object_ref()) {
            if (key == "group") member = value(int64_t(group));
            else if (key == "index") member = value(int64_t(index));
            else address_tab_commands(member, group, index);
        }
    }
}

// ---- pane_tabset_handler

pane_tabset_handler::pane_tabset_handler(SP<sheet_list> list, int32_t group, control* grid, resource_loader* loader)
    : list_(std::move(list)), group_(group), grid_(grid), loader_(loader) {}

void pane_tabset_handler::tab_chosen(int32_t index) {
    // A negative index stands for no tab; the list then keeps its selection and the focus stays
    // where it is.
    if (index < 0) return;
    list_->select_position(group_, index, true, true);
    // The focus moves last, when the chosen sheet is already selected, so that typing goes on in
    // the grid and not in the strip.
    if (grid_) control::focus(grid_);
}

void pane_tabset_handler::close_tab(tabset_control*, int32_t index) {
    if (index < 0) return;
    // The index is turned into a counted reference at once: focusing and confirming may run other
    // code that shifts the tabs, and the removal drops the list's own reference.
    SP<sheet> s(list_->sheet_at(group_, index));
    if (!s) return;
    // Any question about unsaved changes then refers to the visible tab.
    if (s->needs_save()) list_->focus_sheet(s.get());
    // A refusal leaves the sheet in the list. Without a grid there is no window to ask in, and
    // null is passed instead.
    if (s->confirm_close(grid_ ? control::px_window(grid_) : nullptr)) list_->remove_sheet(s.get(), remove_sheet_close);
}

bool pane_tabset_handler::context_menu_value(int32_t index, value& out) const {
    if (!loader_ || !load_value_for_menu("Tab Context.quillet-menu", loader_, out)) return false;
    // Addressing the entries to the clicked tab makes their commands act on it even when another
    // tab is selected.
    address_tab_commands(out, group_, index);
    return true;
}

void pane_tabset_handler::context_menu(vec2 point, int32_t index) {
    value entries;
    if (!context_menu_value(index, entries)) return;
    px_window* window = grid_ ? control::px_window(grid_) : nullptr;
    if (!window) return;
    // The entries' texts live in this arena, which must outlast this function and is handed over
    // together with the menu. It is allocated only after the early returns, so those leave nothing
    // behind.
    auto* texts = new arena(1024);
    px_menu_item root;
    menu_from_value(entries, root, *texts);
    px_show_popup_menu(window, point, root, texts);
}

bool pane_tabset_handler::dropped_outside(vec2 point, drag_data* data) {
    SP<sheet> s(dragged_sheet(data));
    if (!s) return false;
    // True ends the matter: a handler has taken the sheet and it must not be added here again.
    if (list_->offer_dropped_outside(point, s.get())) return true;
    // The strip let go of the tab before asking; nobody took it, so it goes back where it was.
    int32_t g = -1, index = -1;
    // A sheet that is still in some group needs no return; adding it again would list it twice.
    if (!list_->locate_sheet(s.get(), g, index)) {
        // The static_cast holds because dragged_sheet has already found a sheet_drag_data here.
        auto* d = static_cast<sheet_drag_data*>(data);
        // The group the tab came from may be gone by now: origin group 2 with only two groups left
        // falls back to this strip's own group. An unknown origin index becomes -1, which leaves
        // the place to add_sheet.
        g = d->origin_group() >= 0 && d->origin_group() < list_->group_count() ? d->origin_group() : group_;
        list_->add_sheet(s, g, true, d->origin_index() >= 0 ? d->origin_index() : -1);
    }
    return false;
}

void pane_tabset_handler::new_tab_requested() { list_->notify_new_sheet_requested(group_); }

// ---- sheet_tab_control

sheet_tab_control::sheet_tab_control(tabset_control* set, control* content) : tab_control(set, content) {
    control::set_theme_class(this, "tab_control");
    if (!content) return;
    // The label's dirty and transient marks are repeated on the tab around it, so that the theme
    // can style the tab as well as its text. Without content the tab keeps only its theme class.
    const uint64_t bits = content->attributes & (attribute_dirty | attribute_transient);
    if (bits) add_theme_attributes(this, bits, false);
    if (auto* label = dynamic_cast<fading_label_control*>(content)) set_tint(label->background_color());
}

const property_class& sheet_tab_control::class_properties() {
    // Built once, on first use. Calling the base's class_properties inside makes sure that the
    // base's table exists before this one refers to it.
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "sheet_tab_control", nullptr, &tab_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& sheet_tab_control::property_class() const { return class_properties(); }

// ---- pane_tabset_control

pane_tabset_control::pane_tabset_control(sheet_tab_header_control* header, const SP<table_data_source>& source)
    : tabset_control(nullptr, source, true), header_(header) {
    // Rows are made here rather than in the base, so that they become sheet tabs.
    if (source && source->row_count() > 0) {
        // While the base constructor runs, virtual calls don't reach this class yet; from this
        // body, make_tab resolves to the version below. The update bracket makes the first rows
        // one change.
        begin_update();
        rows_inserted(0, source->row_count(), false);
        end_update();
    }
}

const property_class& pane_tabset_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "pane_tabset_control", nullptr, &tabset_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& pane_tabset_control::property_class() const { return class_properties(); }

// selection_shown finds the tint by casting to sheet_tab_control, so tabs of any other type would
// leave the header's colour unchanged.
SP<tab_control> pane_tabset_control::make_tab(control* content) {
    return SP<tab_control>(new sheet_tab_control(this, content));
}

void pane_tabset_control::selection_shown(int32_t index) {
    // Without a header there is nothing to colour, and an index that is no longer the strip's
    // selection would give the header the wrong tab's tint.
    if (!header_ || index != selected_index()) return;
    if (auto* t = dynamic_cast<sheet_tab_control*>(tab(index))) header_->set_tint(t->tint());
}

// ---- sheet_tab_header_control

sheet_tab_header_control::sheet_tab_header_control(SP<sheet_list> list, int32_t group, control* grid,
                                                   resource_loader* loader, SP<settings> s, StylerManager* stylers,
                                                   window_factory* drags)
    : list_(std::move(list)), settings_(std::move(s)), grid_(grid), group_(group) {
    control::set_theme_class(this, "tabset_control");
    handler_ = std::make_unique<pane_tabset_handler>(list_, group, grid, loader);
    strip_ = new pane_tabset_control(this, SP<table_data_source>(list_->group_source(group)));
    strip_->factory = drags;
    // Gives the header a first tint from the colour scheme's background, until a selection brings
    // the tint of its tab.
    if (settings_ && stylers) {
        const value* scheme = settings_->get("color_scheme");
        SP<SchemeStyler> styler = stylers->stylerForScheme(scheme && scheme->is_string() ? scheme->as_string() : "");
        if (styler) {
            const ColorF& b = styler->globals().background;
            set_tint(color::from_rgba(channel_byte(b.r), channel_byte(b.g), channel_byte(b.b), channel_byte(b.a)));
        }
    }
    // Handler and listener are attached after the strip has made its first rows, so nothing that
    // happens during that setup reaches the list as a choice by the user.
    strip_->set_handler(handler_.get());
    strip_->set_listener(std::make_unique<pane_tabset_listener>(this));
    // Scrolling is on unless the setting is an explicit false; a missing value or one that isn't a
    // boolean counts as on.
    auto read = [this] {
        const value* v = settings_ ? settings_->get("enable_tab_scrolling") : nullptr;
        return uint8_t(!v || !v->is_bool() || v->as_bool());
    };
    // Has to be stored before arrange, which picks the arrangement from it.
    tab_scrolling_ = read();
    arrange();
    if (settings_)
        settings_->add_observer(this, [this, read] {
            const uint8_t now = read();
            // A notice that leaves this value unchanged ends here, so the strip isn't taken apart
            // and rebuilt for nothing.
            if (now == tab_scrolling_) return;
            tab_scrolling_ = now;
            arrange();
        });
}

// The strip, the settings and the buttons are counted and may outlive the header, so everything in
// them that leads back here is cut first. The strip lets go of the handler before the handler is
// freed, and the settings observer goes because it captured this.
sheet_tab_header_control::~sheet_tab_header_control() {
    strip_->set_handler(nullptr);
    strip_->set_listener(nullptr);
    strip_->forget_header();
    handler_.reset();
    if (settings_) settings_->remove_observers(this);
    // These closures hold bare pointers to the scroll area, and the dropdown's holds one to the
    // header. In the plain arrangement the three buttons are null.
    if (left_) left_->set_on_click(nullptr), left_->set_on_hold(nullptr);
    if (right_) right_->set_on_click(nullptr), right_->set_on_hold(nullptr);
    if (dropdown_) dropdown_->set_on_click(nullptr);
}

const property_class& sheet_tab_header_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        using self = sheet_tab_header_control;
        add_property<self, double, double>(m, "tab_width", &self::tab_width, &self::set_tab_width, 180.0);
        add_property<self, double, double>(m, "tab_min_width", &self::tab_min_width, &self::set_tab_min_width, 48.0);
        add_property<self, double, double>(m, "tab_height", &self::tab_height, &self::set_tab_height, 35.0);
        add_property<self, double, double>(m, "tab_overlap", &self::tab_overlap, &self::set_tab_overlap, 17.0);
        add_property<self, bool, bool>(m, "mouse_wheel_switch", &self::mouse_wheel_switch,
                                       &self::set_mouse_wheel_switch, false);
        ::property_class::init(c, "sheet_tab_header_control", m, &themed_container_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& sheet_tab_header_control::property_class() const { return class_properties(); }

// Serves both the constructor and a change of the setting. The two arrangements can differ in
// size, so the parent is asked to measure again.
void sheet_tab_header_control::arrange() {
    if (tab_scrolling_) arrange_scrolling();
    else arrange_plain();
    set_needs_layout(this);
    if (parent) parent->child_size_hints_changed(this);
}

void sheet_tab_header_control::arrange_plain() {
    // Taking the frame out first removes the buttons from the window before the scroll area their
    // closures point to is released.
    if (frame_ && frame_->parent == this) remove_child(this, frame_.get());
    left_ = right_ = dropdown_ = nullptr;
    // The same strip, with its tabs and selection, is moved and not rebuilt. It has to leave
    // whatever holds it now before it can get a new parent; on the first call it has none.
    if (strip_->parent) remove_child(strip_->parent, strip_.get());
    // The area lets go of the strip as its scroll target when it goes.
    scroll_area_ = nullptr;
    frame_ = nullptr;
    add_child(this, strip_.get());
}

void sheet_tab_header_control::arrange_scrolling() {
    // An existing frame means the strip is already in its scroll area, so a repeated call changes
    // nothing.
    if (frame_) return;
    if (strip_->parent == this) remove_child(this, strip_.get());
    scroll_area_ = new scroll_area_control(strip_.get(), strip_.get());
    frame_ = new grid_container_control(1, 4);
    frame_->spacing = 0;
    frame_->margin_x = frame_->margin_y = 0;
    // Only the third column, the scroll area's, has weight and takes the spare width; the button
    // columns keep their own size.
    frame_->column_weights = {0, 0, 1, 0};
    frame_->row_weights = {1};
    add_child(this, frame_.get());

    auto button = [](const char* theme_class) {
        SP<button_control> b(new button_control);
        control::set_theme_class(b.get(), theme_class);
        return b;
    };
    left_ = button("scroll_tabs_left_button");
    right_ = button("scroll_tabs_right_button");
    dropdown_ = button("show_tabs_dropdown_button");
    frame_->add_child_at(left_.get(), 0, 0, 0);
    frame_->add_child_at(right_.get(), 0, 1, 0);
    frame_->add_child_at(scroll_area_.get(), 0, 2, grid_align_top | grid_align_left);
    frame_->add_child_at(dropdown_.get(), 0, 3, 0);

    // Captured as a bare pointer, so the buttons don't keep the area alive; the header owns it and
    // clears the closures in its destructor.
    scroll_area_control* area = scroll_area_.get();
    // A click moves by a fixed step of 150 scaled units, animated.
    left_->set_on_click([area] { area->scroll_by({-px_scale_round(150), 0}, true); });
    right_->set_on_click([area] { area->scroll_by({px_scale_round(150), 0}, true); });
    // Holding scrolls in proportion to the seconds passed in: at scale 1, 0.05 seconds move the
    // strip by 400 * 0.05 = 20. These small steps follow one another, so they aren't animated.
    left_->set_on_hold([area](double seconds) { area->scroll_by({-px_scale_round(400) * seconds, 0}, false); });
    right_->set_on_hold([area](double seconds) { area->scroll_by({px_scale_round(400) * seconds, 0}, false); });
    dropdown_->set_on_click([this] { show_tab_list(); });
}

void sheet_tab_header_control::tab_list_menu(px_menu_item& root, arena& texts) const {
    for (int32_t i = 0; i < list_->stack_size(group_); ++i) {
        px_menu_item item;
        item.caption = copy_text(texts, list_->sheet_at(group_, i)->name());
        // The command is the tab's index in decimal, which select_tab_popup_menu_delegate reads
        // back; the two have to agree on this form.
        item.command = copy_text(texts, std::to_string(i));
        root.children.push_back(item);
    }
}

void sheet_tab_header_control::show_tab_list() {
    ::px_window* window = grid_ ? control::px_window(grid_) : control::px_window(this);
    // dropdown_ is null in the plain arrangement, and the menu needs the button's rectangle for
    // its position just below it.
    if (!window || !dropdown_) return;
    auto* texts = new arena(1024);
    px_menu_item root;
    tab_list_menu(root, *texts);
    const rect r = rect_in_window(dropdown_.get());
    px_show_popup_menu_with_delegate(window, {r.left, r.bottom}, root, texts, new select_tab_popup_menu_delegate(this));
}

void sheet_tab_header_control::choose_tab(int32_t index) {
    // Selecting a tab tells the list's handlers, which may drop this header; hold keeps it alive
    // until the strip has shown the tab.
    SP<control> hold(this);
    // The index dates from the opening of the menu, and sheets may have been closed since, so it
    // is checked again here.
    if (!list_->sheet_at(group_, index)) return;
    list_->select_position(group_, index, true, true);
    // Its place in the whole strip, clear of the stacks: its laid-out rectangle lies in a
    // stack at the shown part's edge and would scroll back from where the selection scrolled.
    strip_->show_tab(index);
}

void select_tab_popup_menu_delegate::run(const char* command, px_window*) {
    int32_t index = -1;
    const char* end = command + std::strlen(command);
    const auto [at, error] = std::from_chars(command, end, index);
    // The whole text must be a number that fits: "12" chooses tab 12, while "12a", an empty
    // command or an overflowing number does nothing.
    if (error != std::errc() || at != end) return;
    header_->choose_tab(index);
}
