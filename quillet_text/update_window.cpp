#include "quillet_text/update_window.h"

#include "px/event.h"
#include "px/keys.h"
#include "px/platform.h"
#include "quillet_text/window_close_commands.h"
#include "quillet_text/window_list.h"
#include "ui/button.h"
#include "ui/grid_container.h"
#include "ui/label.h"
#include "ui/progress_bar.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

constexpr double window_width = 400, window_height = 130;

class text_of_task : public string_source {
public:
    explicit text_of_task(update_task& task) : task_(task) {
        seen_.set_callback([this] { notify(); });
        task_.status_text.add_listener(&seen_);
    }
    std::string current() const override { return task_.status_text.get(); }

private:
    update_task& task_;
    observer seen_;
};

class progress_of_task : public float_source {
public:
    explicit progress_of_task(update_task& task) : task_(task) {
        seen_.set_callback([this] { notify(); });
        task_.received_bytes.add_listener(&seen_);
        task_.total_bytes.add_listener(&seen_);
    }
    float current() const override {
        return static_cast<float>(task_.received_bytes.get()) / static_cast<float>(task_.total_bytes.get());
    }

private:
    update_task& task_;
    observer seen_;
};

}  // namespace

struct update_window::sources {
    explicit sources(update_task& t) : text(t), progress(t) {}
    text_of_task text;
    progress_of_task progress;
};

update_window::update_window(update_task_ref task, std::function<void()> install)
    : task_(std::move(task)), install_(std::move(install)), sources_(std::make_unique<sources>(*task_)) {
    control::set_theme_class(this, "dialog");
    stage_listener_.set_callback([this] { set_stage(task_->stage.get()); });
    task_->stage.add_listener(&stage_listener_);
    set_stage(task_->stage.get());
}

// However the window goes, the update it showed stops: nothing would show its result.
update_window::~update_window() {
    task_->cancelled = true;
    task_->window = nullptr;
    task_->stage.remove_listener(&stage_listener_);
}

const property_class& update_window::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "update_window", property_map::create(),
                               &themed_container_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& update_window::property_class() const { return class_properties(); }

void update_window::set_stage(int32_t stage) {
    if (stage == shown_stage_ && content_) return;
    shown_stage_ = stage;
    if (content_) control::remove_child(this, content_.get());

    SP<grid_container_control> grid(new grid_container_control(3, 1));
    grid->column_weights = {1.0f};
    grid->spacing = 8;
    grid->margin_x = grid->margin_y = 20;
    SP<label_control> status(new label_control(""));
    status->mutable_font().set_size(14);
    status->bind_text(&sources_->text);
    grid->add_child_at(status.get(), 0, 0, grid_align_top | grid_align_left);
    SP<progress_bar_control> bar(new progress_bar_control());
    bar->bind(&sources_->progress);
    bar->visible = stage == update_stage_downloading;
    grid->add_child_at(bar.get(), 1, 0, grid_align_top | grid_align_left);

    std::vector<std::pair<const char*, std::function<void()>>> buttons;
    auto cancel_fn = [this] { cancel(); };
    if (stage == update_stage_ready) buttons = {{"Install", [this] { install(); }}, {"Cancel", cancel_fn}};
    else if (stage == update_stage_no_update || stage == update_stage_failed) buttons = {{"OK", cancel_fn}};
    else buttons = {{"Cancel", cancel_fn}};
    SP<grid_container_control> row(new grid_container_control(1, static_cast<int32_t>(buttons.size()) + 1));
    row->column_weights.assign(buttons.size() + 1, 0.0f);
    row->column_weights[0] = 1.0f;
    row->margin_x = row->margin_y = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        SP<button_control> b(new button_control());
        b->set_label(buttons[i].first);
        b->set_on_click(buttons[i].second);
        row->add_child_at(b.get(), 0, static_cast<int32_t>(i) + 1, grid_align_top | grid_align_left);
    }
    grid->add_child_at(row.get(), 2, 0, grid_align_right);
    content_ = grid;
    control::add_child(this, grid.get());
}

bool update_window::on_key(const px_event& event) {
    if (event.type != px_event_key || !event.key.pressed) return false;
    if (event.key.key_code == px_key_escape) {
        cancel();
        return true;
    }
    if (event.key.key_code != px_key_enter) return false;
    const int32_t stage = task_->stage.get();
    if (stage == update_stage_no_update || stage == update_stage_failed) cancel();
    else if (stage == update_stage_ready) install();
    else return false;
    return true;
}

bool update_window::preview_key(const px_event& event) {
    if (event.type != px_event_key || event.key.key_code != px_key_enter) return false;
    return on_key(event);
}

void update_window::cancel() {
    task_->cancelled = true;
    if (auto* w = dynamic_cast<window_impl*>(window_)) w->destroy();
}

void update_window::install() {
    if (task_->stage.get() == update_stage_ready && install_) install_();
}

window_impl* open_update_window(const update_task_ref& task, window_list& windows, std::function<void()> install) {
    SP<update_window> content(new update_window(task, std::move(install)));
    control::set_theme(content.get(), windows.current_theme());
    edit_window* active = windows.active_window();
    window_impl* parent = active ? windows.platform_window_of(active) : nullptr;
    window_impl* w = windows.factory()->create_window(
        parent, px_scale_round(window_width), px_scale_round(window_height), "Update",
        px_window_no_menu_centred | px_window_fixed_size | px_window_topmost, content.get());
    if (!w) return nullptr;
    release_when_destroyed(w);
    const vec2 client = px_window_client_size(w->platform_window());
    const double height = content->size_hints().preferred.y;
    if (height > 0) px_set_window_size(w->platform_window(), client.x, height);
    w->set_binding_source(windows.key_bindings());
    w->show();
    return w;
}
