/*
 * Lays out one group's tab header, sheet container and shown overlay, and keeps the overlays
 * registered by name. The two commands at the top look overlays up through the pane and show or
 * hide them. At most one overlay is shown, held in shown_ and also a child of the pane, so the two
 * must change together. Each registered overlay points back to the pane as its handler until it is
 * replaced or the pane is destroyed.
 */
#include "quillet_text/pane_container.h"

#include <cmath>

#include "core/command.h"
#include "px/event.h"
#include "quillet_text/sheet.h"
#include "quillet_text/value_accessors.h"

namespace {

class show_overlay_command : public command {
public:
    explicit show_overlay_command(pane_container_control* pane) : pane_(pane) {}
    const char* name() const override { return "show_overlay"; }
    // Enabled only when the arguments are an object whose "overlay" string names a registered
    // overlay; run() then passes the same arguments on to that overlay.
    bool is_enabled(const value& args) override {
        std::string overlay;
        return args.is_object() && value_map_get_string(args.as_object(), "overlay", overlay) &&
               pane_->find_overlay(substring(overlay));
    }
    void run(const value& args) override {
        std::string overlay;
        if (args.is_object() && value_map_get_string(args.as_object(), "overlay", overlay))
            pane_->show_overlay(substring(overlay), args);
    }

private:
    pane_container_control* pane_;
};

class hide_overlay_command : public command {
public:
    explicit hide_overlay_command(pane_container_control* pane) : pane_(pane) {}
    const char* name() const override { return "hide_overlay"; }
    bool is_enabled(const value&) override { return pane_->shown_overlay() != nullptr; }
    void run(const value&) override { pane_->hide_overlay(); }

private:
    pane_container_control* pane_;
};

}  // namespace

pane_container_control::pane_container_control(pane_window* window, sheet_list* list, int32_t group,
                                               const pane_services& services)
    : window_(window), list_(list), group_(group) {
    container_ = new sheet_container_control(list, group);
    // The header is only stored here; it becomes a child, and takes up space, once show_tabs(true)
    // is called.
    if (services.make_tab_header) header_ = services.make_tab_header(list, group);
    control::add_child(this, container_.get());
    if (services.make_quick_panel)
        if (SP<overlay_control> o = services.make_quick_panel()) register_overlay(o);
    if (services.make_command_palette)
        if (SP<overlay_control> o = services.make_command_palette()) register_overlay(o);
    // Addon overlays are registered last, so one that shares a name with an earlier overlay
    // replaces it.
    if (window_)
        for (const SP<overlay_control>& o : window_->addon_overlays())
            if (o) register_overlay(o);
    control::focus(container_.get(), this);
}

pane_container_control::~pane_container_control() {
    // An overlay that outlives the pane must never call back into it.
    for (auto& [name, overlay] : overlays_) overlay->overlay_handler = nullptr;
}

const property_class& pane_container_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "pane_container_control", nullptr, &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& pane_container_control::property_class() const { return class_properties(); }

void pane_container_control::select_tab(int32_t index, sheet* s) {
    if (header_.select_tab) header_.select_tab(index, pane_select_tab_flags);
    // Without a sheet the header keeps its previous tint.
    if (s && header_.tint) header_.tint(s->tab_background());
}

void pane_container_control::show_tabs(bool shown) {
    control* header = header_.header.get();
    if (!header) return;
    if (shown && header->parent != this) {
        // The header may still sit under another parent, so it is detached from there before it is
        // added here.
        if (header->parent) control::remove_child(header->parent, header);
        control::add_child(this, header);
    } else if (!shown && header->parent == this) {
        control::remove_child(this, header);
    }
    control::set_needs_layout(this);
}

// The overlay must not be null; the constructor tests each one before calling.
void pane_container_control::register_overlay(const SP<overlay_control>& overlay) {
    overlay->overlay_handler = this;
    const std::string name = overlay->name().str();
    auto it = overlays_.find(name);
    if (it != overlays_.end() && it->second != overlay) {
        // A replaced overlay that is on screen is hidden first, while it is still registered.
        // Registering the same overlay again under its name skips this block and leaves it shown.
        if (it->second == shown_) hide_overlay();
        it->second->overlay_handler = nullptr;
    }
    overlays_[name] = overlay;
}

overlay_control* pane_container_control::find_overlay(substring name) const {
    auto it = overlays_.find(name.str());
    return it == overlays_.end() ? nullptr : it->second.get();
}

sheet* pane_container_control::selected_sheet() const { return list_->selected_sheet(group_, true); }

void pane_container_control::show_overlay(substring name, const value& args) {
    auto it = overlays_.find(name.str());
    if (it == overlays_.end()) return;
    // A counted copy keeps the overlay alive through the calls below, even if its map entry is
    // replaced meanwhile.
    SP<overlay_control> overlay = it->second;
    if (overlay == shown_) {
        // Shown but without focus, the overlay is filled again with the new arguments; only a
        // focused one is asked whether it stays.
        if (!control::is_focused(overlay.get())) overlay->show(selected_sheet(), args);
        else if (!overlay->show_again(args)) hide_overlay();
        return;
    }
    // The previous overlay leaves without hide_overlay(), so the focus isn't sent to the sheet
    // just before the new overlay appears.
    if (SP<overlay_control> other = std::move(shown_)) {
        control::remove_child(this, other.get());
        other->hidden();
    }
    control::set_z_order(overlay.get(), -1);
    control::add_child(this, overlay.get());
    shown_ = overlay;
    overlay->show(selected_sheet(), args);
    control::set_needs_layout(this);
}

void pane_container_control::hide_overlay() {
    if (!shown_) return;
    // shown_ is emptied before the overlay is told, so a nested hide_overlay() from hidden()
    // returns at once.
    SP<overlay_control> overlay = std::move(shown_);
    // Asked before the removal, since a control taken out of the tree can no longer show whether
    // it held the focus.
    const bool had_focus = control::is_focused(overlay.get());
    overlay->hidden();
    control::remove_child(this, overlay.get());
    control::set_needs_layout(this);
    if (had_focus)
        if (sheet* s = selected_sheet())
            if (control* root = s->root_control()) control::focus(root);
}

void pane_container_control::active_sheet_changed(sheet* s) {
    if (shown_) shown_->active_sheet_changed(s);
}

void pane_container_control::layout() {
    const double w = frame.width(), h = frame.height();
    rect area{0, 0, w, h};
    if (tabs_shown()) {
        control* header = header_.header.get();
        const ::size_hints hints = header->size_hints();
        // A preferred height below the minimum is raised to it: 20 preferred and 24 minimum give
        // 24.
        const double header_height = std::max(hints.preferred.y, hints.min.y);
        control::set_frame(header, rect{0, 0, w, header_height});
        area.top = header_height;
    }
    control::set_frame(container_.get(), area);
    if (shown_) {
        const double ow = shown_->frame.width(), oh = shown_->frame.height();
        // The overlay keeps its own size and is centred across the area, floored to a whole
        // offset: width 1001 with an overlay of 400 gives 300. An overlay wider than the pane gets
        // a negative offset and overhangs both sides.
        const double x = area.left + std::floor((area.width() - ow) * 0.5);
        control::set_frame(shown_.get(), rect{x, area.top, x + ow, area.top + oh});
    }
}

void pane_container_control::child_size_hints_changed(control* child) {
    // Only the header's hints feed layout(), so changes from the container or an overlay need no
    // new layout.
    if (child && child == header_.header.get()) control::set_needs_layout(this);
}

bool pane_container_control::on_key(const px_event& event) {
    if (event.type != px_event_file_dropped) return false;
    // The group is made active first because open_path opens files in the active group. The drop
    // counts as handled even when its path is empty.
    list_->set_active_group(group_);
    if (window_ && event.drop.path && *event.drop.path) window_->open_path(event.drop.path, 0);
    return true;
}

bool pane_container_control::query_context(const binding_context_entry& query) {
    if (query.key != substring("overlay_visible")) return control::query_context(query);
    // The operand is compared as a boolean value: with an overlay shown, "equal true" and
    // "not_equal false" both hold. Other operators fail.
    const bool same = value(shown_ != nullptr) == query.operand;
    if (query.op == binding_context_entry::equal) return same;
    if (query.op == binding_context_entry::not_equal) return !same;
    return false;
}

void pane_container_control::add_commands(std::vector<command*>& commands) {
    commands.push_back(new show_overlay_command(this));
    commands.push_back(new hide_overlay_command(this));
}
