/*
 * Runs one editor tab: it puts a text control, its scroll area and a minimap over a buffer, and
 * reports name, colours, changes and close requests to the sheet's handler. New files, loaded
 * files, clones and restored sessions all pass through set_view, which swaps the controls and
 * moves the listeners. View settings are layered by build_settings_chain, which runs again
 * whenever the syntax or the window's layers change. While a file loads, async_assign_syntax lets
 * the reading thread wait for the UI thread to choose a syntax from the first line. Session
 * records store each buffer once and let sheets refer to it by number.
 */
#include "quillet_text/text_sheet.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/io/async_file_system.h"
#include "core/log.h"
#include "core/main_thread.h"
#include "core/path.h"
#include "core/ui_post.h"
#include "core/utf.h"
#include "px/dialogs.h"
#include "px/fill.h"
#include "px/render_context.h"
#include "quillet_text/plugin_handler.h"
#include "quillet_text/text_sheet_saving.h"
#include "ui/settings_loader.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/view_state.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/text_view_services.h"

namespace {

constexpr int32_t change_listener_delay_ms = 2000;

std::string string_member(const value& v, const char* key) {
    const value* m = nullptr;
    return v.get_member(key, m) && m->is_string() ? m->as_string().str() : std::string();
}

// Absent and non-numeric members give -1 with found false, and a double is truncated, 3.7 to 3.
// Since -1 can also be a stored value, a caller that must tell the two apart has to look at found.
int64_t int_member(const value& v, const char* key, bool& found) {
    const value* m = nullptr;
    found = v.get_member(key, m) && m->is_number();
    if (!found) return -1;
    return m->is_int() ? m->as_int() : static_cast<int64_t>(m->as_double());
}

FileBufferSource* file_source(TextBuffer* b) { return b ? dynamic_cast<FileBufferSource*>(b->source()) : nullptr; }

// The slash test keeps a folder from matching a longer sibling name: with base "/w/ab",
// "/w/ab/x.c" becomes "x.c" while "/w/abc/x.c" stays whole.
std::string relative_to(const std::string& base, const std::string& path) {
    if (!base.empty() && path.size() > base.size() && path.starts_with(base) && path[base.size()] == '/')
        return path.substr(base.size() + 1);
    return path;
}

// The deleted-file check of a restored sheet: closes a clean sheet whose file is gone. The
// file system deletes it after its answer.
class session_restore_deleted_file_check : public stat_file_callback {
public:
    session_restore_deleted_file_check(text_sheet* s, BufferSource* source) : sheet_(s), source_(source) {}
    void async_file_stat(substring, bool, const file_info&) override {}
    void file_stat(substring path, bool ok, const file_info&) override {
        // The answer arrives later, when the sheet may already be gone; the weak reference then
        // yields null.
        text_sheet* s = sheet_.get();
        if (ok || !s) return;
        // A stat can fail for other reasons than a missing file; those keep the sheet.
        struct stat st;
        // Copied to a string because stat needs a terminated path, which a substring does not
        // promise.
        const std::string p = path.str();
        if (::stat(p.c_str(), &st) == 0 || errno != ENOENT) return;
        TextBuffer* b = s->buffer();
        // The source is compared as an address and not dereferenced, since it may have been
        // replaced meanwhile. A sheet that now shows another source, or has unsaved text, stays
        // open.
        if (!b || b->source() != source_ || b->isDirty()) return;
        if (sheet::handler* h = s->get_handler()) h->on_close_requested(s);
    }

private:
    weak_ref<text_sheet> sheet_;
    BufferSource* source_;
};

}  // namespace

// Packs red into the lowest byte and alpha into the highest, clamping each channel and truncating
// fractions. Red 1, green 0.5, blue 0 and alpha 1 give 255, 127, 0 and 255, that is 0xFF007FFF.
uint32_t tab_color(const ColorF& c) {
    auto byte = [](float v) -> uint32_t { return v <= 0 ? 0u : v >= 1 ? 255u : static_cast<uint32_t>(v * 255); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

// The order of the parents is the order of precedence, with later ones winning: base file,
// preferences, layer a, the syntax's own file, layer b. Either layer and the loader may be null
// and are then left out. Own values of the settings survive a rebuild, apart from "syntax", which
// is set again.
void build_settings_chain(settings& s, const std::string& syntax_path, settings_loader* loader, settings* layer_a,
                          settings* layer_b) {
    // Without this a second build would stack the new parents on the old ones.
    s.clear_parents();
    if (loader) {
        s.add_parent(loader->load_settings("Base File.quillet-settings"));
        s.add_parent(loader->load_settings("Preferences.quillet-settings"));
    }
    if (layer_a) s.add_parent(SP<settings>(layer_a));
    if (loader && !syntax_path.empty()) {
        // A syntax at "Foo/Bar.ext" looks for "Bar.quillet-settings".
        const std::string own = replace_extension(path_filename(syntax_path), "quillet-settings");
        s.add_parent(loader->load_settings(own.c_str()));
    }
    if (layer_b) s.add_parent(SP<settings>(layer_b));
    s.set("syntax", value(syntax_path));
}

// ---- first-line syntax

async_assign_syntax::async_assign_syntax(SP<TextBufferView> view, SyntaxManager* manager, SyntaxLoader* loader)
    : view_(std::move(view)), manager_(manager), loader_(loader) {}

// Called by whoever reads the file and blocks until the UI thread has answered or the hook is
// cancelled. A null result means that no syntax was chosen here.
SP<Syntax> async_assign_syntax::run(usubstring line) {
    // The posted task needs its own copy: cancel can release the reader early, and its line may be
    // gone before the task runs.
    const std::u32string copy(line.begin(), line.end());
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // One load only: a later load of the same source (a revert) keeps its syntax.
        if (used_ || done_) return nullptr;
        used_ = true;
    }
    // On the main thread the task runs directly. Posting it and waiting would block the very
    // thread that has to run it.
    if (is_main_thread()) {
        ui_task(copy);
    } else {
        // Keeps this object alive until the posted function has run, even if the sheet and the
        // reader have let go of it.
        SP<async_assign_syntax> self(this);
        px_post_function([self, copy] { self->ui_task(copy); }, 0);
        std::unique_lock<std::mutex> hold(mutex_);
        waiting_ = true;
        // The task may finish before the wait begins. The wait tests done_ under the mutex first,
        // so that early signal is not missed.
        done_cv_.wait(hold, [this] { return done_; });
        waiting_ = false;
    }
    std::lock_guard<std::mutex> hold(mutex_);
    // Hands the syntax out and drops the hook's own reference to it.
    return std::exchange(result_, nullptr);
}

void async_assign_syntax::ui_task(const std::u32string& line) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (done_) return;
    }
    // Taking the view out of the member ends the hook's hold on it as soon as the task returns.
    SP<TextBufferView> view = std::exchange(view_, nullptr);
    SP<Syntax> result;
    if (view && view->viewSettings()) {
        settings& s = *view->viewSettings();
        const value* v = s.get("syntax");
        const std::string current = v && v->is_string() ? v->as_string().str() : std::string();
        // Only a view still on plain text gets a first-line syntax; one already matched by file
        // name or set otherwise is left alone.
        if (current == plain_text_syntax_path && manager_) {
            const std::string path =
                manager_->findSyntaxForFirstLine(usubstring(line.data(), line.data() + line.size()));
            if (!path.empty() && path != current) {
                // An owning control rebuilds the whole settings chain for the new syntax; without
                // one just the setting changes. Observers are told afterwards, so they see the
                // finished state.
                if (view->owner_control) view->owner_control->load_view_settings(s, path);
                else s.set("syntax", value(path));
                s.notify_observers();
                if (loader_) result = loader_->getSyntax(path);
            }
        }
    }
    // Reached also when no syntax was found, because a reader may be waiting for done_.
    finish(std::move(result));
}

// The first call decides. A result that comes in after cancel is dropped, so the reader gets null.
void async_assign_syntax::finish(SP<Syntax> result) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (done_) return;
    result_ = std::move(result);
    done_ = true;
    done_cv_.notify_all();
}

// The view member is not guarded by the mutex, so cancel belongs on the same thread as ui_task. It
// may be called repeatedly.
void async_assign_syntax::cancel() {
    view_ = nullptr;
    finish(nullptr);
}

bool async_assign_syntax::waiting() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return waiting_;
}

// ---- controls

sheet_text_control::sheet_text_control(SP<TextBuffer> buffer, text_control_environment environment, Canvas* canvas,
                                       text_view_services* services, text_sheet* owner)
    : vantrel_text_control(std::move(buffer), environment, canvas, services), sheet_(owner) {
    setHandler(std::make_unique<plugin_handler>(global_plugin_loader(), this));
}

// Before the first layout the viewport has no size and centring has no meaning. The offset is then
// kept until viewport_changed reports a size; -1 stands for nothing pending, and a later call
// replaces an earlier one.
void sheet_text_control::show_at_centre(int64_t offset) {
    const vec2 size = view()->viewport_size;
    if (size.x > 0.0 && size.y > 0.0) {
        pending_centre_ = -1;
        show_point_at_center(view().get(), offset, false);
    } else {
        pending_centre_ = offset;
    }
}

void sheet_text_control::viewport_changed(const rect& visible, const rect& target_visible) {
    vantrel_text_control::viewport_changed(visible, target_visible);
    // The text may have become shorter while the offset waited: 500 in a buffer of 300 becomes
    // 300.
    if (pending_centre_ >= 0) show_at_centre(std::min(pending_centre_, buffer()->size()));
}

// The owning sheet knows the window's layers, so it does the rebuild. The base version serves a
// control that has no owner.
void sheet_text_control::load_view_settings(settings& s, const std::string& syntax_path) {
    if (sheet_) sheet_->rebuild_settings_chain(s, syntax_path);
    else vantrel_text_control::load_view_settings(s, syntax_path);
}

// The base class reads the text pointer before the member initialiser moves it away, because C++
// initialises bases first.
text_sheet_container_control::text_sheet_container_control(text_sheet* owner, SP<sheet_text_control> text,
                                                           SP<vantrel_minimap_control> minimap)
    : scroll_area_control(text.get(), text.get()), sheet_(owner), text_(std::move(text)), minimap_(std::move(minimap)) {
    // Focusing the sheet focuses its text: keys and menu commands reach it without a click.
    control::focus(text_.get(), this);
}

void text_sheet_container_control::show_minimap(bool show) {
    if (!minimap_ || show == minimap_shown()) return;
    // Hiding empties the edge, while the member keeps the minimap alive for the next time it is
    // shown.
    set_edge(2, show ? minimap_.get() : nullptr);
    if (show) minimap_->sync();
}

bool text_sheet_container_control::minimap_shown() const { return minimap_ && minimap_->parent == this; }

// The tint is filled over what the base has painted, across the whole frame in local coordinates,
// and only when the text control supplies one.
void text_sheet_container_control::paint(px_render_context* context, const rect& dirty) {
    scroll_area_control::paint(context, dirty);
    color background;
    if (text_ && text_->bar_tint(background))
        context->fill_rect(rect{0, 0, frame.width(), frame.height()}, px_fill(background));
}

void text_sheet_container_control::add_commands(std::vector<command*>& commands) {
    scroll_area_control::add_commands(commands);
    commands.push_back(new prompt_save_as_command(sheet_, text_.get()));
    commands.push_back(new save_command(sheet_, text_.get()));
}

// ---- text sheet

text_sheet::text_sheet(text_sheet_services services) : services_(std::move(services)) {
    if (services_.hooks.register_sheet) plugin_id_ = services_.hooks.register_sheet(this);
}

// The order matters: hooks and close callbacks run while the text control still exists, so they
// can still reach the view and buffer. The control is released last, after it has been told to
// forget the sheet, because another holder may keep it longer.
text_sheet::~text_sheet() {
    // A reading thread that waits for the first-line task must not wait for a sheet that is gone.
    if (assign_) assign_->cancel();
    if (plugin_id_ >= 0 && services_.hooks.unregister_sheet) services_.hooks.unregister_sheet(plugin_id_);
    // Holds the buffer through the teardown, since the references dropped below may be the last
    // ones.
    SP<TextBuffer> b(buffer());
    remove_listeners();
    // A clone still showing the buffer keeps its load.
    if (b && b->isLoading() && b->views().size() <= 1) b->stopLoading();
    run_close_callbacks();
    change_listener_.reset();
    if (text_control_) text_control_->forget_owner();
    container_ = nullptr;
    text_control_ = nullptr;
    layer_a_ = nullptr;
    layer_b_ = nullptr;
}

TextBufferView* text_sheet::view() const { return text_control_ ? text_control_->view().get() : nullptr; }
TextBuffer* text_sheet::buffer() const { return text_control_ ? text_control_->buffer() : nullptr; }

// Works from the remembered view and buffer rather than the current ones, so it cleans up exactly
// what set_view registered on. A second call does nothing.
void text_sheet::remove_listeners() {
    if (listened_buffer_) listened_buffer_->removeListener(this);
    if (listened_view_) listened_view_->removeListener(this);
    listened_buffer_ = nullptr;
    listened_view_ = nullptr;
}

std::string text_sheet::current_syntax() const {
    TextBufferView* v = view();
    if (!v || !v->viewSettings()) return std::string();
    const value* s = v->viewSettings()->get("syntax");
    return s && s->is_string() ? s->as_string().str() : std::string();
}

void text_sheet::rebuild_settings_chain(settings& s, const std::string& syntax_path) {
    settings_loader* loader = services_.environment ? services_.environment->settingsLoader() : nullptr;
    build_settings_chain(s, syntax_path, loader, layer_a_.get(), layer_b_.get());
}

void text_sheet::set_context(selection_history* completion_history, SP<settings> layer_a, SP<settings> layer_b,
                             control* window) {
    // Returning early when nothing changed avoids a settings rebuild and a round of observer
    // calls.
    if (completion_history == completion_history_ && layer_a == layer_a_ && layer_b == layer_b_ &&
        window == window_control_)
        return;
    completion_history_ = completion_history;
    layer_a_ = std::move(layer_a);
    layer_b_ = std::move(layer_b);
    window_control_ = window;
    if (text_control_) {
        text_control_->set_auto_complete_context(completion_history_);
        // The chain is rebuilt in the existing settings object, so the view's own values stay. It
        // waits until both layers are present.
        if (layer_a_ && layer_b_ && view()->viewSettings()) {
            rebuild_settings_chain(*view()->viewSettings(), current_syntax());
            view()->viewSettings()->notify_observers();
        }
    }
    // An existing file watcher follows the sheet to its new window; one made later receives the
    // window on creation.
    if (change_listener_) change_listener_->watch_window(window_control_);
}

// Puts a buffer on screen, replacing what was there. Null settings are replaced by new, empty
// ones, and a null buffer or a missing environment leaves the sheet as it is. Callers that load a
// file do so afterwards, so the listeners registered here are in place when the load starts.
void text_sheet::set_view(SP<TextBuffer> buffer, SP<settings> view_settings) {
    if (!buffer || !services_.environment) return;
    // Recorded now because text_control_ is overwritten further down.
    const bool replacing = text_control_ != nullptr;
    remove_listeners();
    text_control_environment env = services_.environment->services();
    env.auto_complete_context = completion_history_;
    SP<sheet_text_control> text(new sheet_text_control(buffer, env, services_.canvas, services_.view_services, this));
    if (!view_settings) view_settings = new settings;
    text->view()->setSettings(view_settings);
    // The minimap's own settings file goes over the view's settings in the minimap alone.
    settings_loader* loader = services_.environment->settingsLoader();
    SP<vantrel_minimap_control> map(
        new vantrel_minimap_control(text->view(), services_.canvas, services_.view_services,
                                    loader ? loader->load_settings("Minimap.quillet-settings") : SP<settings>()));
    container_ = new text_sheet_container_control(this, text, map);
    container_->show_minimap(minimap_visible_);
    text_control_ = text;
    // The name is read through text_control_, so this has to follow its assignment.
    cached_name_ = short_name();

    listened_buffer_ = buffer;
    listened_view_ = text->view();
    buffer->addModifiedListener(this, [this] { modified_reaction(); });
    buffer->addPostSaveListener(this, [this] { modified_reaction(); });
    buffer->addSourceListener(this, [this] { source_changed(); });
    buffer->addStatusListener(this, [this] { refresh_tab_state(); });
    // Redraws are frequent; refresh_tab_state compares with its cache and reports only real
    // changes, such as new style colours.
    listened_view_->addRedrawListener(this, [this] { refresh_tab_state(); });
    // Going back to the view asks for an immediate check of the file, provided that the file is
    // being watched.
    listened_view_->addActivationListener(this, [this] {
        const std::string path = file_path();
        if (change_listener_ && !path.empty() && services_.hooks.check_file_now) services_.hooks.check_file_now(path);
    });
    // Whoever shows this sheet listens to the old view and buffer; the report lets it move on.
    if (replacing && get_handler()) get_handler()->on_sheet_changed(this);
}

void text_sheet::modified_reaction() {
    refresh_tab_state();
    if (promote_on_modify_ && get_handler()) {
        // Cleared before the handler is called, so an edit made during promotion cannot ask again.
        // Without a handler the request stays pending for the next change.
        promote_on_modify_ = false;
        get_handler()->on_promote_requested(this);
    }
    if (get_handler()) get_handler()->on_modified(this);
}

// The old watcher goes at once, while the new one is made 2000 ms later from whatever source the
// buffer has by then. Changes in quick succession thus end up watching the latest source, and a
// sheet closed in the meantime is skipped.
void text_sheet::source_changed() {
    change_listener_.reset();
    weak_ref<text_sheet> self(this);
    px_post_function(
        [self] {
            text_sheet* s = self.get();
            if (!s) return;
            TextBuffer* b = s->buffer();
            if (!b || !b->source() || b->source()->path().empty() || !s->services_.hooks.make_change_listener) return;
            s->change_listener_ = s->services_.hooks.make_change_listener(b->source(), s, s->window_control_);
        },
        change_listener_delay_ms);
}

void text_sheet::new_file(const std::string& syntax_path) {
    if (!services_.environment) return;
    SP<settings> s(new settings);
    // The chain is built before the view exists, so the view starts out with its syntax and
    // layers.
    rebuild_settings_chain(*s, syntax_path);
    set_view(services_.environment->createBuffer(), s);
    refresh_tab_state();
}

// The syntax is first guessed from the path, and the first line can replace it later if the guess
// was plain text. The view is set up before the load because the first-line hook needs it.
void text_sheet::load_file(const std::string& path, int32_t encoding) {
    if (!services_.environment) return;
    TextEnvironment* env = services_.environment;
    const std::string syntax = env->syntaxManager()->findSyntaxForFile(path);
    SP<settings> s(new settings);
    rebuild_settings_chain(*s, syntax);
    SP<TextBuffer> b = env->createBuffer();
    set_view(b, s);
    auto source = std::make_unique<FileBufferSource>(path, encoding);
    // Releases a reader of an earlier load that may still wait. Each hook serves one load, so a
    // new one follows.
    if (assign_) assign_->cancel();
    assign_ = new async_assign_syntax(text_control_->view(), env->syntaxManager(), env->syntaxLoader());
    SP<async_assign_syntax> hook = assign_;
    // The callback holds the hook and not the sheet, so the reading thread can finish even when
    // the sheet has gone.
    source->setFirstLineCallback([hook](usubstring line) { return hook->run(line); });
    b->load(std::move(source));
    refresh_tab_state();
}

void text_sheet::cancel_first_line_hook() {
    if (assign_) assign_->cancel();
}

void text_sheet::goto_position(int32_t row, int32_t column) {
    TextBuffer* b = buffer();
    if (!b) return;
    // Rows cannot be turned into offsets before the text is there, so the whole request is
    // repeated once loading ends, if the sheet still exists.
    if (b->isLoading()) {
        weak_ref<text_sheet> self(this);
        b->addLoadedListener(this, [self, row, column] {
            if (text_sheet* s = self.get()) s->goto_position(row, column);
        });
        return;
    }
    // Negative rows and columns count as 0: row -1, column 5 becomes row 0, column 5.
    const int64_t point = b->textPoint(row < 0 ? 0 : row, column < 0 ? 0 : column);
    RegionSet& sel = view()->mutableSel();
    sel.clear();
    sel.add(Region(point, point));
    if (text_control_) text_control_->show_at_centre(point);
    else show_point_at_center(view(), point, false);
    // As after a command: the carets, the status bar and the rest hear of the new selection.
    b->notifyUndo();
}

// State 1 is a file known to be gone. Other states, including one not yet determined, count as
// present.
bool text_sheet::has_present_file() const {
    const FileBufferSource* source = file_source(buffer());
    return source && !source->path().empty() && source->fileState() != 1;
}

std::string text_sheet::short_name() const {
    TextBuffer* b = buffer();
    return b ? b->displayName(display_buffer_name) : std::string("untitled");
}

void text_sheet::set_name(const std::string& text) {
    // The cache takes the name first, so a tab refresh that finds this name has nothing to report;
    // the handler calls below do the telling.
    cached_name_ = text;
    if (TextBuffer* b = buffer()) b->setName(text);
    if (get_handler()) get_handler()->on_name_changed(this);
    if (get_handler()) get_handler()->on_sheet_changed(this);
}

std::string text_sheet::display_path() const {
    TextBuffer* b = buffer();
    if (!b) return "untitled";
    return b->displayName(display_native_path | display_buffer_name);
}

std::string text_sheet::file_path() const {
    TextBuffer* b = buffer();
    return b && b->source() ? b->source()->path() : std::string();
}

// A missing file makes even unedited text count as unsaved, except in a scratch buffer. Edits
// reported by the buffer itself count in either case.
bool text_sheet::is_dirty() const {
    TextBuffer* b = buffer();
    if (!b) return false;
    if (b->isDirty()) return true;
    // A file known to be gone from disk has unsaved text.
    const FileBufferSource* source = file_source(b);
    return !b->isScratch() && source && !source->path().empty() && source->fileState() == 1;
}

// An untitled buffer without text is not worth asking about, even when it is dirty. One with a
// path is, even when empty, since saving it would change the file.
bool text_sheet::needs_save() const {
    TextBuffer* b = buffer();
    return b && is_dirty() && (!file_path().empty() || b->size() > 0);
}

bool text_sheet::save(px_window* parent) {
    if (services_.hooks.save) return services_.hooks.save(this, parent);
    return ::save(view(), parent, this, 0);
}

// True means that the sheet may close. Answer 1 closes only if the save succeeds, 2 closes without
// saving, and other answers keep the sheet open.
bool text_sheet::confirm_close(px_window* parent) {
    if (!needs_save()) return true;
    const std::string path = file_path();
    const std::string shown = path.empty() ? std::string("New file") : path_filename(path).str();
    switch (px_ask_save_changes(parent, shown.c_str())) {
    case 1: return save(parent);
    case 2: return true;
    default: return false;
    }
}

void text_sheet::set_minimap_visible(bool visible) {
    // Remembered even without a container, so that set_view can apply it to the next one.
    minimap_visible_ = visible;
    if (container_) container_->show_minimap(visible);
}

bool text_sheet::minimap_visible() const { return container_ ? container_->minimap_shown() : minimap_visible_; }

// The clone is a second sheet with its own text control over the same buffer, so edits show in
// both. Context and minimap choice are set first because set_view reads them. The first-line hook
// is not passed on, so closing the clone does not cancel the original's.
SP<sheet> text_sheet::clone() {
    SP<text_sheet> c(new text_sheet(services_));
    c->set_context(completion_history_, layer_a_, layer_b_, window_control_);
    c->set_minimap_visible(minimap_visible());
    if (TextBufferView* v = view()) c->set_view(SP<TextBuffer>(buffer()), v->viewSettings());
    c->refresh_tab_state();
    return c;
}

bool text_sheet::is_loading() const {
    TextBuffer* b = buffer();
    return b && b->isLoading();
}

void text_sheet::add_loaded_callback(const void* owner, std::function<void()> callback) {
    if (TextBuffer* b = buffer()) b->addLoadedListener(owner, std::move(callback));
}

void text_sheet::remove_loaded_callbacks(const void* owner) {
    if (TextBuffer* b = buffer()) b->removeListener(owner);
}

void text_sheet::run_close_callbacks() {
    // The list is moved out before running, so a callback may register another without disturbing
    // the loop, and a second run does not repeat the old ones.
    std::vector<std::function<void()>> callbacks = std::exchange(close_callbacks_, {});
    for (auto& f : callbacks) f();
}

// Called from several listeners, this is where tab changes are filtered: the handler hears of them
// only when name, dirty state, background or caret colour differs from the cached value.
void text_sheet::refresh_tab_state() {
    TextBufferView* v = view();
    if (!v) return;
    const std::string name = short_name();
    const bool dirty = is_dirty();
    const uint32_t background = tab_color(v->style().globals.background);
    const uint32_t foreground = tab_color(v->style().globals.caret);
    if (name == cached_name_ && dirty == cached_dirty_ && background == cached_background_ &&
        foreground == cached_foreground_)
        return;
    // The cache is updated before the handler is called, so a refresh made from inside the handler
    // finds nothing new and ends.
    cached_name_ = name;
    cached_dirty_ = dirty;
    cached_background_ = background;
    cached_foreground_ = foreground;
    if (get_handler()) get_handler()->on_sheet_changed(this);
}

// ---- session records

bool text_sheet::write_session(value& record, const std::string& base_folder, value& buffers, bool store_contents,
                               buffer_numbers& numbers, bool* skipped_contents) {
    TextBuffer* b = buffer();
    TextBufferView* v = view();
    if (!b || !v) return false;
    const std::string path = file_path();
    const bool has_file = !path.empty();
    // A buffer of exactly the limit still fits.
    const bool fits = b->size() <= session_contents_limit;
    const bool with_contents = store_contents && fits;
    const bool unsaved = is_dirty() || b->isScratch();
    // Hot exit asks about such a buffer instead of closing it unasked.
    if (store_contents && !fits && unsaved && skipped_contents) *skipped_contents = true;
    // With neither a path nor stored text there would be nothing to restore. This comes before the
    // first write, so a false result leaves the record, the buffers and the numbers untouched.
    if (!has_file && !with_contents) return false;

    const std::string file = has_file ? relative_to(base_folder, path) : std::string();
    record = value(value::object_t{});
    value::object_t& out = record.object_ref();
    out["type"] = value("text");
    {
        SP<settings> state(new settings);
        saveState(*v, *state, false);
        out["settings"] = state->own_values();
    }
    int32_t number;
    // A buffer's number is its position in the buffers array, so numbers and array must start
    // empty together and grow together. Two different buffers get 0 and 1; a clone of the first
    // writes 0 again and adds no second record.
    auto found = numbers.find(b);
    if (found != numbers.end()) {
        number = found->second;
    } else {
        number = static_cast<int32_t>(numbers.size());
        numbers[b] = number;
        value::object_t rec;
        if (has_file) rec["file"] = value(file);
        // Contents are stored just for unsaved text. A clean file is read from disk again on
        // restore.
        if (with_contents && unsaved) {
            rec["contents"] = value(utf32_to_utf8(usubstring(b->allText())));
            if (has_file) {
                const FileBufferSource* source = file_source(b);
                // State 2 means that size and time are known. Otherwise both are written as -1,
                // which read_buffer_record turns back into unknown.
                const bool known = source && source->fileState() == 2;
                rec["file_size"] = value(known ? source->fileInfo().size : int64_t{-1});
                rec["file_write_time"] = value(known ? source->fileInfo().modification_time : int64_t{-1});
            }
        }
        SP<settings> state(new settings);
        b->saveSessionState(*state);
        rec["settings"] = state->own_values();
        if (!buffers.is_array()) buffers = value(value::array_t{});
        buffers.array_ref().push_back(value(std::move(rec)));
    }
    out["buffer"] = value(number);
    if (has_file) out["file"] = value(file);
    return true;
}

void text_sheet::read_session(const value& record, const std::vector<SP<TextBuffer>>& numbered) {
    if (!services_.environment) return;
    bool found = false;
    const int64_t number = int_member(record, "buffer", found);
    // A missing number arrives as -1, and like a number past the end or an empty slot it gives the
    // sheet a new buffer instead of failing.
    SP<TextBuffer> b = number >= 0 && number < static_cast<int64_t>(numbered.size()) && numbered[number]
                           ? numbered[number]
                           : services_.environment->createBuffer();
    set_view(b, nullptr);
    // The file name gives the fallback syntax; one saved in the view's own settings replaces it
    // below.
    std::string syntax = services_.environment->syntaxManager()->findSyntaxForFile(string_member(record, "file"));
    const value* saved = nullptr;
    const bool has_settings = record.get_member("settings", saved) && saved->is_object();
    if (has_settings) {
        const value* inner = nullptr;
        if (saved->get_member("settings", inner) && inner->is_object()) {
            const std::string own = string_member(*inner, "syntax");
            if (!own.empty()) syntax = own;
        }
    }
    settings& s = *view()->viewSettings();
    // The chain comes first, and the saved view state is then restored on top of it.
    rebuild_settings_chain(s, syntax);
    if (has_settings) {
        SP<settings> state(new settings(*saved));
        restoreState(*view(), *state);
    } else {
        s.notify_observers();
    }
    weak_ref<text_sheet> self(this);
    // The check waits for the load to end, and both it and the later answer look for a clean
    // buffer that still has a path. An untitled or edited sheet is therefore not closed.
    b->addLoadedListener(this, [self] {
        text_sheet* s = self.get();
        if (!s) return;
        TextBuffer* b = s->buffer();
        const std::string path = s->file_path();
        if (!b || path.empty() || b->isDirty() || !s->services_.file_system) return;
        s->services_.file_system->stat_async(path, new session_restore_deleted_file_check(s, b->source()), 0);
    });
}

// Handles three kinds of record: a file alone is loaded from disk, contents alone become an
// untitled buffer, and both together show the saved text under the file's path. A record with
// neither restores the settings and leaves the text as it is.
void read_buffer_record(TextBuffer& buffer, const value& record, const std::string& base_folder) {
    std::unique_ptr<FileBufferSource> source;
    const value* file = nullptr;
    if (record.get_member("file", file) && file->is_string())
        source = std::make_unique<FileBufferSource>(
            base_folder.empty() ? file->as_string().str() : join_path(base_folder, file->as_string()), 0);
    const value* contents = nullptr;
    const bool has_contents = record.get_member("contents", contents) && contents->is_string();
    if (has_contents) {
        if (!source) source = std::make_unique<FileBufferSource>(std::string(), 0);
        source->setPresetText(contents->as_string());
        if (!source->path().empty()) {
            bool has_size = false, has_time = false;
            const int64_t size = int_member(record, "file_size", has_size);
            const int64_t time = int_member(record, "file_write_time", has_time);
            if (has_size && has_time) {
                file_info info;
                info.size = size;
                info.modification_time = time;
                // A size and time that are both -1 mean that the file's state was unknown when
                // saved, so the first argument becomes false. A size of 120 with any time makes it
                // true.
                source->setFileInfo(!(size == -1 && time == -1), info);
            }
        }
    }
    const value* saved = nullptr;
    if (record.get_member("settings", saved) && saved->is_object()) {
        SP<settings> state(new settings(*saved));
        buffer.restoreSessionState(*state);
    }
    if (!source) return;
    buffer.load(std::move(source));
    if (has_contents) {
        // The restored text is unsaved: it stays so once the load has swapped it in.
        buffer.markDirty();
        TextBuffer* b = &buffer;
        // The listener is stored in the buffer it points to, so the plain pointer needs no
        // reference of its own, which would keep the buffer alive through itself.
        buffer.addEarlyLoadedListener(nullptr, [b] { b->markDirty(); });
    }
}

// Null for a sheet of another kind and for a null sheet, since dynamic_cast passes null through.
TextBufferView* sheet_text_view(sheet* s) {
    auto* t = dynamic_cast<text_sheet*>(s);
    return t ? t->view() : nullptr;
}

// Points the buffer at another path without reading or writing a file. Encoding and known file
// state carry over, so the text is not treated as new. A loading buffer is refused because its
// source is in use.
bool retarget_buffer(TextBuffer* b, const std::string& path) {
    if (!b || b->isLoading() || path.empty()) return false;
    auto* old = dynamic_cast<FileBufferSource*>(b->source());
    auto source = std::make_unique<FileBufferSource>(path, b->source() ? b->source()->encoding() : 0);
    if (old) source->copyFileInfo(old->fileState(), old->fileInfo(), old->fileFlags());
    b->setSource(std::move(source));
    // The redraw notice also reaches each text sheet's listener, which picks up the new name for
    // its tab.
    for (TextBufferView* each : b->views()) each->notifyRedraw();
    return true;
}
