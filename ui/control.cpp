#include "ui/control.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "px/platform.h"
#include "ui/control_animation.h"
#include "ui/theme.h"
#include "ui/window.h"

// ---- command map

command_map::command_map() {
    map_.set_empty_key(substring("__E"));
    map_.min_load_factor(0.2f);
    map_.max_load_factor(0.5f);
    map_.resize(32);
}

command_map::~command_map() {
    for (auto& [name, c] : map_) delete c;
}

void command_map::add(command* c) {
    const char* name = c->name();
    if (!name || !*name) {
        delete c;
        return;
    }
    auto it = map_.find(substring(name));
    if (it != map_.end()) {
        if (it->second == c) return;
        command* old = it->second;
        map_.erase(it);
        delete old;
    }
    map_[substring(name)] = c;
}

command* command_map::find(substring name) const {
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : it->second;
}

std::vector<std::string> command_map::names() const {
    std::vector<std::string> out;
    out.reserve(map_.size());
    for (const auto& [name, c] : map_) out.push_back(name.str());
    std::sort(out.begin(), out.end());
    return out;
}

// ---- construction and destruction

control::control() = default;

void control::destroy() {
    // The children go first, so that their destructors never see a half-destroyed parent.
    control* child = first_child;
    first_child = nullptr;
    while (child) {
        control* next = child->next_sibling;
        child->parent = nullptr;
        child->next_sibling = child->previous_sibling = nullptr;
        child->release();
        child = next;
    }
    ref_counted::destroy();
}

control::~control() {
    // A window must never keep a pointer to a destroyed control in its animated list.
    if (window_ && !animations.empty()) window_->remove_animated_control(this);
    delete commands;
    for (size_t i = 0; i < animations.size(); ++i) delete animations[i];
    for (auto it = listeners.begin(); it != listeners.end(); ++it) (*it)->control_destroyed(this);
}

const ::property_class& control::class_properties() {
    static ::property_class descriptor = [] {
        ::property_class d;
        ::property_class::init(d, "control", property_map::create(), nullptr);
        return d;
    }();
    return descriptor;
}

// ---- default operations

bool control::preview_message(int32_t code, void* payload) {
    return code == msg_key && preview_key(*static_cast<const px_event*>(payload));
}

bool control::handle_message(int32_t code, void* payload) {
    switch (code) {
    case msg_key: return on_key(*static_cast<const px_event*>(payload));
    case msg_query_context: return query_context(*static_cast<const binding_context_entry*>(payload));
    case msg_key_sequence_begin: return key_sequence_begin();
    case msg_key_sequence_commit: return key_sequence_commit();
    case msg_key_sequence_abort: return key_sequence_abort();
    case msg_has_tooltip: return has_tooltip();
    case msg_tooltip: {
        SP<control> t = tooltip();
        if (!t) return false;
        *static_cast<SP<control>*>(payload) = std::move(t);
        return true;
    }
    case msg_drag_enter: {
        auto* m = static_cast<drag_message*>(payload);
        return drag_enter(m->point, m->operation->data.get(), m->operation->grab_offset);
    }
    case msg_drag_move: {
        auto* m = static_cast<drag_message*>(payload);
        return drag_move(m->point, m->operation->data.get());
    }
    case msg_drop: return drop(static_cast<drag_message*>(payload)->operation);
    case msg_drag_leave: {
        auto* m = static_cast<drag_message*>(payload);
        return drag_leave(m->point, m->operation->data.get());
    }
    case msg_drag_autoscroll: return drag_autoscroll(*static_cast<double*>(payload));
    case msg_platform_drop_data: {
        auto* m = static_cast<platform_drag_message*>(payload);
        return platform_drop_data(m->data, m->effect);
    }
    case msg_platform_drag_enter:
    case msg_platform_drag_over: {
        auto* m = static_cast<platform_drag_message*>(payload);
        int32_t effect = code == msg_platform_drag_enter ? platform_drag_enter(m->point, m->data)
                                                         : platform_drag_over(m->point, m->data);
        if (effect == 0) return false;
        m->effect = effect;
        return true;
    }
    case msg_platform_drag_leave: platform_drag_leave(static_cast<platform_drag_message*>(payload)->data); return true;
    case msg_platform_drop: {
        auto* m = static_cast<platform_drag_message*>(payload);
        return platform_drop(m->point, m->data);
    }
    case msg_mouse_enter: return mouse_enter();
    case msg_mouse_leave: return mouse_leave();
    case msg_run_command: {
        auto* m = static_cast<command_message*>(payload);
        static const value no_args;
        return try_run_command(m->name, m->args ? *m->args : no_args);
    }
    case msg_cursor_at: {
        auto* m = static_cast<cursor_message*>(payload);
        return cursor_at(m->point, m->cursor);
    }
    case msg_input_client: {
        px_input_client* client = input_client();
        if (!client) return false;
        *static_cast<px_input_client**>(payload) = client;
        return true;
    }
    default: return false;
    }
}

bool control::preview_key(const px_event&) { return false; }
bool control::on_key(const px_event&) { return false; }

bool control::query_context(const binding_context_entry& query) {
    if (query.key != substring("control") || !query.operand.is_string()) return false;
    bool same = query.operand.as_string() == theme_class(this);
    if (query.op == binding_context_entry::equal) return same;
    if (query.op == binding_context_entry::not_equal) return !same;
    return false;
}

bool control::key_sequence_begin() { return false; }
bool control::key_sequence_commit() { return false; }
bool control::key_sequence_abort() { return false; }
bool control::has_tooltip() { return false; }
SP<control> control::tooltip() { return nullptr; }
bool control::drag_enter(vec2, drag_data*, vec2) { return false; }
bool control::drag_move(vec2, drag_data*) { return false; }
bool control::drag_leave(vec2, drag_data*) { return false; }
bool control::drop(drag_operation*) { return false; }
bool control::drag_autoscroll(double) { return false; }
bool control::platform_drop_data(px_shared_data*, int32_t) { return false; }
int32_t control::platform_drag_enter(vec2, px_shared_data*) { return 0; }
int32_t control::platform_drag_over(vec2, px_shared_data*) { return 0; }
void control::platform_drag_leave(px_shared_data*) {}
bool control::platform_drop(vec2, px_shared_data*) { return false; }
bool control::mouse_enter() { return false; }
bool control::mouse_leave() { return false; }

bool control::try_run_command(substring name, const value& args) {
    command* c = find_command(name);
    if (!c || !c->is_enabled(args)) return false;
    c->run(args);
    return true;
}

bool control::cursor_at(vec2, int32_t* cursor) {
    if (cursor) *cursor = 0;
    return true;
}

command* control::find_command(substring name) {
    if (!commands) {
        commands = new command_map();
        std::vector<command*> list;
        add_commands(list);
        for (command* c : list) commands->add(c);
    }
    return commands->find(name);
}

px_input_client* control::input_client() { return nullptr; }
const ::property_class& control::property_class() const { return class_properties(); }
void control::paint(px_render_context*, const rect&) {}

void control::release_layers() {
    for (control* c = first_child; c; c = c->next_sibling) c->release_layers();
}

void control::discard_layers() {
    for (control* c = first_child; c; c = c->next_sibling) c->discard_layers();
}

void control::paint_after_children(px_render_context*, const rect&) {}
vec2 control::anchor_point() { return {0, frame.height()}; }
::size_hints control::size_hints() { return {}; }
void control::child_size_hints_changed(control*) {}
bool control::hit_test(vec2) { return true; }
bool control::is_opaque() { return false; }
bool control::layer_free() { return false; }
void control::window_changed() {}
void control::children_changed() {}
void control::update() {}
void control::layout() {}
bool control::accepts_focus() { return false; }

void control::collect_focus_chain(std::vector<SP<control>>& chain) {
    chain.emplace_back(this);
    if (focused_child) focused_child->collect_focus_chain(chain);
}

void control::add_commands(std::vector<command*>&) {}
void control::collect_drag_areas(std::vector<drag_area>&) {}
SP<drag_handler> control::begin_drag(int32_t, const px_event&) { return nullptr; }
bool control::is_property_themed(substring) { return true; }
void control::focus_gained() {}
void control::focus_lost() {}

// ---- tree

namespace {

void mark_ancestors_update(control* c) {
    for (control* p = c->parent; p && !p->descendant_needs_update; p = p->parent) p->descendant_needs_update = true;
}

void mark_ancestors_layout(control* c) {
    for (control* p = c->parent; p && !p->descendant_needs_layout; p = p->parent) p->descendant_needs_layout = true;
}

}  // namespace

void control::insert_child(control* parent, control* child) {
    control* after = nullptr;
    for (control* c = parent->first_child; c && c->z_order <= child->z_order; c = c->next_sibling) after = c;
    if (after) {
        child->next_sibling = after->next_sibling;
        child->previous_sibling = after;
        if (after->next_sibling) after->next_sibling->previous_sibling = child;
        after->next_sibling = child;
    } else {
        child->previous_sibling = nullptr;
        child->next_sibling = parent->first_child;
        if (parent->first_child) parent->first_child->previous_sibling = child;
        parent->first_child = child;
    }
    child->parent = parent;
}

void control::add_child(control* parent, control* child) {
    child->add_ref();
    set_window(child, parent->window_);
    insert_child(parent, child);
    invalidate(child);
    if (child->needs_update || child->descendant_needs_update) mark_ancestors_update(child);
    if (child->needs_layout || child->descendant_needs_layout) mark_ancestors_layout(child);
    set_theme(child, parent->theme_);
    apply_theme(child, false);
    parent->children_changed();
}

void control::notify_focus_lost(control* c) {
    if (c->focused_child) notify_focus_lost(c->focused_child);
    c->focus_lost();
    for (auto it = c->listeners.begin(); it != c->listeners.end(); ++it) (*it)->focus_lost(c);
}

void control::remove_child(control* parent, control* child) {
    if (child->parent != parent) return;
    invalidate(child);
    bool was_focused = is_focused(child);
    if (child->previous_sibling) child->previous_sibling->next_sibling = child->next_sibling;
    else parent->first_child = child->next_sibling;
    if (child->next_sibling) child->next_sibling->previous_sibling = child->previous_sibling;
    child->parent = child->next_sibling = child->previous_sibling = nullptr;
    if (parent->focused_child == child) parent->focused_child = nullptr;
    if (was_focused) {
        if (parent->window_) parent->window_->end_pending_keys();
        notify_focus_lost(child);
    }
    set_window(child, nullptr);
    child->release();
    parent->children_changed();
}

void control::set_window(control* c, ::window* w) {
    if (c->window_ == w) return;
    if (!c->animations.empty()) {
        if (c->window_) c->window_->remove_animated_control(c);
        if (w) w->add_animated_control(c);
    }
    c->window_ = w;
    for (control* child = c->first_child; child; child = child->next_sibling) set_window(child, w);
    c->window_changed();
}

void control::set_z_order(control* c, int32_t z) {
    if (c->z_order == z) return;
    c->release_layers();
    c->z_order = z;
    control* parent = c->parent;
    if (!parent) return;
    bool broken =
        (c->previous_sibling && c->previous_sibling->z_order > z) || (c->next_sibling && c->next_sibling->z_order < z);
    if (!broken) return;
    // Unlink and insert again in z order; the reference the parent holds stays.
    if (c->previous_sibling) c->previous_sibling->next_sibling = c->next_sibling;
    else parent->first_child = c->next_sibling;
    if (c->next_sibling) c->next_sibling->previous_sibling = c->previous_sibling;
    c->next_sibling = c->previous_sibling = nullptr;
    insert_child(parent, c);
    invalidate(c);
    parent->children_changed();
}

void control::set_frame(control* c, const rect& r) {
    if (c->frame == r) return;
    if (r.width() != c->frame.width() || r.height() != c->frame.height()) set_needs_layout(c);
    if (!c->window_) {
        c->frame = r;
        return;
    }
    rect before = visible_rect_in_window(c);
    c->frame = r;
    rect after = visible_rect_in_window(c);
    c->window_->invalidate_rect(before);
    c->window_->invalidate_rect(after);
    c->window_->control_moved(before, after);
}

void control::set_position(control* c, vec2 p) {
    if (c->frame.left == p.x && c->frame.top == p.y) return;
    set_frame(c, {p.x, p.y, p.x + c->frame.width(), p.y + c->frame.height()});
}

void control::set_visible(control* c, bool v) {
    if (c->visible == v) return;
    // Invalidate while visible, so that hiding repaints the uncovered area.
    if (!v) invalidate(c);
    c->visible = v;
    if (v) invalidate(c);
}

void control::size_to_minimum(control* c) {
    ::size_hints h = c->size_hints();
    set_frame(c, {c->frame.left, c->frame.top, c->frame.left + h.min.x, c->frame.top + h.min.y});
}

rect control::rect_in_window(const control* c) {
    rect r = c->frame;
    for (const control* p = c->parent; p; p = p->parent) {
        r.left += p->frame.left;
        r.right += p->frame.left;
        r.top += p->frame.top;
        r.bottom += p->frame.top;
    }
    return r;
}

rect control::visible_rect_in_window(const control* c) {
    rect r = c->frame;
    for (const control* p = c->parent; p; p = p->parent) {
        r.left += p->frame.left;
        r.right += p->frame.left;
        r.top += p->frame.top;
        r.bottom += p->frame.top;
        r.left = std::max(r.left, p->frame.left);
        r.top = std::max(r.top, p->frame.top);
        r.right = std::min(r.right, p->frame.right);
        r.bottom = std::min(r.bottom, p->frame.bottom);
    }
    return r;
}

::px_window* control::px_window(const control* c) { return c->window_ ? c->window_->platform_window() : nullptr; }

void control::invalidate(control* c) {
    if (!c->window_) return;
    c->window_->invalidate_rect(visible_rect_in_window(c));
}

void control::set_needs_layout(control* c) {
    if (c->needs_layout) return;
    c->needs_layout = true;
    mark_ancestors_layout(c);
}

void control::set_needs_update(control* c) {
    if (c->needs_update) return;
    c->needs_update = true;
    mark_ancestors_update(c);
}

namespace {

// Keeps a held control alive while its own layout or update may drop the last outside
// reference. A control nothing holds yet (one laying itself out while it is being built) is
// left unheld: dropping a first hold would delete it under its builder.
SP<control> hold_while_running(control* c) { return SP<control>(c->ref_count() > 0 ? c : nullptr); }

}  // namespace

void control::layout_if_needed(control* c) {
    const SP<control> hold = hold_while_running(c);
    if (c->needs_layout) {
        c->layout();
        c->needs_layout = false;
    }
    if (c->descendant_needs_layout) {
        for (control* child = c->first_child; child; child = child->next_sibling) layout_if_needed(child);
        c->descendant_needs_layout = false;
    }
}

void control::update_if_needed(control* c) {
    const SP<control> hold = hold_while_running(c);
    if (c->needs_update) {
        c->update();
        c->needs_update = false;
    }
    if (c->descendant_needs_update) {
        for (control* child = c->first_child; child; child = child->next_sibling) update_if_needed(child);
        c->descendant_needs_update = false;
    }
}

// ---- focus

bool control::is_focused(const control* c) {
    if (!c->window_) return false;
    const control* top = c;
    for (const control* p = c->parent; p; top = p, p = p->parent)
        if (p->focused_child != top) return false;
    if (top != c->window_->root()) return false;
    return c->window_->is_active();
}

void control::focus(control* target, control* limit) {
    SP<control> hold(target);
    std::vector<SP<control>> lost;
    control* highest_changed = nullptr;
    control* path_child = target;
    for (control* p = target->parent; p; path_child = p, p = p->parent) {
        if (p->focused_child != path_child) {
            if (p->focused_child && is_focused(p->focused_child)) lost.emplace_back(p->focused_child);
            p->focused_child = path_child;
            highest_changed = p;
        }
        if (p == limit) break;
    }
    if (!lost.empty()) {
        if (!limit && target->window_) target->window_->end_pending_keys();
        for (auto& c : lost) notify_focus_lost(c.get());
    }
    control* from = nullptr;
    if (!limit && is_focused(target)) from = highest_changed ? highest_changed->focused_child : target;
    else if (highest_changed && is_focused(highest_changed)) from = highest_changed->focused_child;
    for (control* c = from; c; c = c->focused_child) {
        SP<control> keep(c);
        c->focus_gained();
        for (auto it = c->listeners.begin(); it != c->listeners.end(); ++it) (*it)->focus_gained(c);
    }
    if (!limit && target->window_)
        if (::px_window* pw = target->window_->platform_window()) px_focus_window(pw);
}

void control::add_listener(control* c, control_listener* l) { c->listeners.push_back(l); }

void control::remove_listener(control* c, control_listener* l) { c->listeners.remove(l); }

// ---- theme

void control::set_theme(control* c, const SP<::theme>& t) {
    if (c->theme_ == t) return;
    if (c->theme_) reset_theme_properties(c);
    c->theme_ = t;
    for (control* child = c->first_child; child; child = child->next_sibling) set_theme(child, t);
    if (t) t->apply_rules(c, false);
}

void control::set_theme_class(control* c, const char* name) {
    if (c->theme_class_override == name) return;
    if (c->theme_) {
        reset_theme_properties(c);
        c->theme_class_override = name;
        apply_theme(c, false);
    } else {
        c->theme_class_override = name;
    }
}

const char* control::theme_class(const control* c) {
    return c->theme_class_override ? c->theme_class_override : c->property_class().name;
}

void control::set_attributes(control* c, uint64_t bits, bool animate) {
    if (c->attributes == bits) return;
    c->attributes = bits;
    apply_theme(c, animate);
}

void control::add_theme_attributes(control* c, uint64_t bits, bool animate) {
    set_attributes(c, c->attributes | bits, animate);
}

void control::remove_theme_attributes(control* c, uint64_t bits, bool animate) {
    set_attributes(c, c->attributes & ~bits, animate);
}

void control::apply_theme(control* c, bool animate) {
    for (control* child = c->first_child; child; child = child->next_sibling) apply_theme(child, animate);
    if (c->theme_) c->theme_->apply_rules(c, animate);
}

void control::reset_theme_properties(control* c) {
    for (const ::property_class* pc = &c->property_class(); pc; pc = pc->parent) {
        if (!pc->properties) continue;
        pc->properties->for_each([&](property* p) {
            if (c->is_property_themed(p->name())) p->reset(c);
        });
    }
}

// ---- animations

void control::add_animation(control* c, control_animation* a) {
    for (auto it = c->animations.begin(); it != c->animations.end(); ++it)
        if (std::strcmp((*it)->property_name(), a->property_name()) == 0) {
            delete *it;
            *it = a;
            return;
        }
    bool was_empty = c->animations.empty();
    c->animations.push_back(a);
    if (was_empty && c->window_) c->window_->add_animated_control(c);
}

void control::remove_animation(control* c, substring name) {
    for (auto it = c->animations.begin(); it != c->animations.end(); ++it)
        if (substring((*it)->property_name()) == name) {
            delete *it;
            c->animations.erase_at(size_t(it.position()));
            if (c->animations.empty() && c->window_) c->window_->remove_animated_control(c);
            return;
        }
}

control_animation* control::find_animation(control* c, substring name) {
    for (auto it = c->animations.begin(); it != c->animations.end(); ++it)
        if (substring((*it)->property_name()) == name) return *it;
    return nullptr;
}

bool control::step_animations(control* c, double now) {
    for (auto it = c->animations.begin(); it != c->animations.end(); ++it) {
        if ((*it)->step(now)) continue;
        delete *it;
        // The walk's iterator moves back with the removal; ++ reaches the next animation.
        c->animations.erase_at(size_t(it.position()));
    }
    return !c->animations.empty();
}

// ---- dispatch

namespace {

// One pass over the focus chain, innermost first: the first control that takes the message.
control* focus_chain_pass(int32_t code, void* payload, const std::vector<SP<control>>& chain, bool preview) {
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (preview ? (*it)->preview_message(code, payload) : (*it)->handle_message(code, payload)) return it->get();
    return nullptr;
}

std::vector<SP<control>> focus_chain(control* root) {
    std::vector<SP<control>> chain;
    root->collect_focus_chain(chain);
    return chain;
}

}  // namespace

control* preview_in_focus_chain(int32_t code, void* payload, control* root) {
    return root ? focus_chain_pass(code, payload, focus_chain(root), true) : nullptr;
}

control* handle_in_focus_chain(int32_t code, void* payload, control* root) {
    return root ? focus_chain_pass(code, payload, focus_chain(root), false) : nullptr;
}

control* dispatch_to_focus_chain(int32_t code, void* payload, control* root) {
    if (!root) return nullptr;
    auto chain = focus_chain(root);
    if (control* taken = focus_chain_pass(code, payload, chain, true)) return taken;
    return focus_chain_pass(code, payload, chain, false);
}

namespace {

bool contains(const rect& r, vec2 p) { return p.x >= r.left && p.y >= r.top && p.x < r.right && p.y < r.bottom; }

// Children from the last in sibling order to the first; the point is in the parent's coordinates.
void collect_at_point(control* parent, vec2 point, std::vector<SP<control>>& out) {
    control* last = parent->first_child;
    while (last && last->next_sibling) last = last->next_sibling;
    for (control* child = last; child; child = child->previous_sibling) {
        if (!contains(child->frame, point)) continue;
        vec2 inner{point.x - child->frame.left, point.y - child->frame.top};
        if (!child->hit_test(inner)) continue;
        if (!child->visible) continue;
        control::layout_if_needed(child);
        out.emplace_back(child);
        collect_at_point(child, inner, out);
    }
}

}  // namespace

control* dispatch_at_point(int32_t code, void* payload, control* root, vec2 point) {
    if (!root) return nullptr;
    SP<control> hold(root);
    control::layout_if_needed(root);
    std::vector<SP<control>> found;
    if (root->visible) {
        found.emplace_back(root);
        collect_at_point(root, point, found);
    }
    auto live = [&](control* c) { return c == root || c->parent; };
    for (auto& c : found)
        if (live(c.get()) && c->preview_message(code, payload)) return c.get();
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (live(it->get()) && (*it)->handle_message(code, payload)) return it->get();
    return nullptr;
}

void hit_chain(control* root, vec2 point, std::vector<SP<control>>& chain) {
    if (!root) return;
    control::layout_if_needed(root);
    control* current = root;
    while (current) {
        chain.emplace_back(current);
        control* next = nullptr;
        for (control* child = current->first_child; child; child = child->next_sibling) {
            if (!child->visible || !contains(child->frame, point)) continue;
            vec2 inner{point.x - child->frame.left, point.y - child->frame.top};
            if (!child->hit_test(inner)) continue;
            next = child;
            point = inner;
            break;
        }
        current = next;
    }
}
