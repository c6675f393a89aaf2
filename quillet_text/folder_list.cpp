#include "quillet_text/folder_list.h"

#include <algorithm>
#include <utility>

#include "core/path.h"
#include "quillet_text/value_accessors.h"
#include "vantrel/ui/notification_manager.h"

namespace {

void show_status(const std::string& text) {
    if (NotificationManager* n = NotificationManager::instance()) n->statusMessage(text);
}

std::vector<path_pattern> joined(const std::vector<path_pattern>& first, const std::vector<path_pattern>& second) {
    std::vector<path_pattern> out = first;
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

}  // namespace

// The completion of one scan; keeps the list alive until the scan reports.
class folder_list::mount_point_loaded_callback : public catalogue_loaded_callback {
public:
    mount_point_loaded_callback(folder_list* list, std::string prefix, bool quiet)
        : list_(list), prefix_(std::move(prefix)), quiet_(quiet) {
        list_->scan_started();
    }
    // A scan dropped with its folder ends as well, so that the others' loading still ends.
    ~mount_point_loaded_callback() override {
        if (!told_) list_->scan_finished();
    }

    void loaded(catalogue* c) override {
        told_ = true;
        // A list held by nobody else belongs to a window that has gone: no status for it.
        if (!quiet_ && list_->ref_count() > 1)
            show_status(prefix_ + to_native_path(c->root()->path) + " (" + std::to_string(c->file_count()) + " files)");
        list_->scan_finished();
    }

    void dir_loaded(catalogue_dir* d) override {
        if (list_->on_directory_loaded) list_->on_directory_loaded(d);
    }

private:
    SP<folder_list> list_;
    std::string prefix_;
    bool quiet_;
    bool told_ = false;
};

// folder_list_data_source

void folder_list_data_source::set_subscriber(table_data_source::subscriber* s) {
    subscriber_ = s;
    concat_table_data_source::set_subscriber(s);
}

int32_t folder_list_data_source::folder_of_top_row(int32_t row) {
    int32_t source, local;
    if (row < 0 || !locate_row(row, &source, &local) || local != 0) return -1;
    return source;
}

bool folder_list_data_source::can_drag(int32_t row, vec2 grab_offset) {
    (void)grab_offset;
    return folder_of_top_row(row) >= 0;
}

bool folder_list_data_source::move_row(int32_t from, int32_t to, int32_t parent) {
    if (parent < 0 && list_) {
        int32_t source = folder_of_top_row(from), target = folder_of_top_row(to);
        if (source >= 0 && target >= 0) {
            list_->move_folder(source, target);
            return true;
        }
    }
    return concat_table_data_source::move_row(from, to, parent);
}

// folder_list

folder_list::folder_list(resource_loader* resources, async_file_system* file_system, SyntaxManager* syntaxes,
                         MetaInfoManager* meta_info, const SP<settings>& window_settings)
    : icon_services_{resources, syntaxes, meta_info}, file_system_(file_system), settings_(window_settings),
      data_source_(new folder_list_data_source(this)) {
    if (settings_) settings_->add_observer(this, [this] { apply_settings(); });
}

folder_list::~folder_list() {
    if (settings_) settings_->remove_observers(this);
    for (folder_entry& e : entries_) {
        data_source_->remove_source(e.source.get(), true);
        e.source_catalogue->remove_listener(this);
    }
    data_source_->detach();
    entries_.clear();
}

folder_list::setting_patterns folder_list::read_setting_patterns() const {
    setting_patterns out;
    if (!settings_) return out;
    auto read = [this](const char* key, std::vector<path_pattern>& list) {
        if (const value* v = settings_->get(key)) value_get_patterns(*v, list);
    };
    read("folder_exclude_patterns", out.folder_exclude);
    read("file_exclude_patterns", out.file_exclude);
    read("binary_file_patterns", out.binary);
    return out;
}

std::string folder_list::label_of(const folder_entry& e) {
    if (!e.name.empty()) return e.name;
    return path_filename(e.source_catalogue->root()->path).str();
}

bool folder_list::add_folder(substring path, bool quiet, const path_filter& file_patterns,
                             const path_filter& folder_patterns, bool follow_symlinks, const std::string& name) {
    // File names are case-sensitive here: /src and /Src are two folders.
    while (path.size() > 1 && path.end()[-1] == '/') path = substring(path.begin(), path.end() - 1);
    for (const folder_entry& e : entries_)
        if (e.source_catalogue->root()->path == path) return false;

    if (!quiet) show_status("Adding folder " + to_native_path(path) + "...");

    setting_patterns s = read_setting_patterns();
    path_filter folder_filter{folder_patterns.include, joined(s.folder_exclude, folder_patterns.exclude)};
    path_filter file_filter{file_patterns.include, joined(s.file_exclude, file_patterns.exclude)};

    folder_entry e;
    e.name = name;
    e.file_include = file_patterns.include;
    e.file_exclude = file_patterns.exclude;
    e.folder_include = folder_patterns.include;
    e.folder_exclude = folder_patterns.exclude;
    e.follow_symlinks = follow_symlinks;
    auto* callback = new mount_point_loaded_callback(this, "Added folder ", quiet);
    e.source_catalogue = new catalogue(file_system_, path, file_filter, folder_filter, s.binary, follow_symlinks,
                                       compare_names_nocase, callback, 0);
    e.source = new folder_catalogue_data_source(e.source_catalogue, quiet ? 0 : 1, icon_services_, settings_, name);
    e.source_catalogue->add_listener(this);
    SP<folder_catalogue_data_source> source = e.source;
    entries_.push_back(std::move(e));
    data_source_->add_source(source, true);
    if (on_folders_changed) on_folders_changed();
    return true;
}

void folder_list::load_folders(const value& folders, substring base) {
    const value::array_t* mount_points = nullptr;
    if (folders.is_object() && folders.get_array("mount_points", mount_points)) {
        for (const value& v : *mount_points)
            if (v.is_string()) add_folder(v.as_string(), true, path_filter(), path_filter(), true, std::string());
        return;
    }
    if (!folders.is_array()) return;
    for (const value& v : folders.as_array()) {
        if (!v.is_object()) continue;
        const value_map& m = v.as_object();
        std::string path;
        if (!value_map_get_string(m, "path", path) || path.empty()) continue;
        path_filter files, dirs;
        value_get_patterns(v, "file_include_patterns", files.include);
        value_get_patterns(v, "file_exclude_patterns", files.exclude);
        value_get_patterns(v, "folder_include_patterns", dirs.include);
        value_get_patterns(v, "folder_exclude_patterns", dirs.exclude);
        uint8_t follow = 1;
        value_map_get_bool(m, "follow_symlinks", follow);
        std::string name;
        value_map_get_string(m, "name", name);
        path = to_internal_path(path);
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        if (!base.empty()) path = join_path(base, path);
        add_folder(path, true, files, dirs, follow != 0, name);
    }
}

void folder_list::write_folders(value& out, substring base) const {
    value::array_t array;
    for (const folder_entry& e : entries_) {
        value_map m;
        if (!e.name.empty()) value_map_set_string(m, "name", e.name);
        substring root = e.source_catalogue->root()->path;
        if (!base.empty() && root == base) {
            value_map_set_cstring(m, "path", ".");
        } else {
            substring relative = base.empty() ? root : strip_path_prefix(base, root);
            value_map_set_string(m, "path", to_native_path(relative));
        }
        if (!e.file_include.empty()) value_map_set_patterns(m, "file_include_patterns", e.file_include);
        if (!e.file_exclude.empty()) value_map_set_patterns(m, "file_exclude_patterns", e.file_exclude);
        if (!e.folder_include.empty()) value_map_set_patterns(m, "folder_include_patterns", e.folder_include);
        if (!e.folder_exclude.empty()) value_map_set_patterns(m, "folder_exclude_patterns", e.folder_exclude);
        if (!e.follow_symlinks) value_map_set_bool(m, "follow_symlinks", false);
        array.push_back(value(std::move(m)));
    }
    out = value(std::move(array));
}

void folder_list::apply_settings() {
    setting_patterns s = read_setting_patterns();
    for (const folder_entry& e : entries_) {
        // The catalogue rescans only when a list differs from what it has.
        e.source_catalogue->set_filters(path_filter{e.file_include, joined(s.file_exclude, e.file_exclude)},
                                        path_filter{e.folder_include, joined(s.folder_exclude, e.folder_exclude)},
                                        s.binary);
    }
}

void folder_list::refresh() {
    for (const folder_entry& e : entries_)
        e.source_catalogue->rescan_all(new mount_point_loaded_callback(this, "Refreshed folder ", false));
}

// A scan still running would keep the catalogue, and through its callback this list, until
// its listings are delivered, which never happens once the loop that delivers them goes.
void folder_list::let_go(folder_entry& e) {
    e.source_catalogue->remove_listener(this);
    e.source_catalogue->cancel_rescans();
}

void folder_list::remove_folder(substring path) {
    const SP<folder_list> hold(this);  // a cancelled scan lets its hold on the list go
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [path](const folder_entry& e) { return e.source_catalogue->root()->path == path; });
    if (it != entries_.end()) {
        folder_entry e = std::move(*it);
        entries_.erase(it);
        data_source_->remove_source(e.source.get(), true);
        let_go(e);
    }
    if (on_folders_changed) on_folders_changed();
    if (on_contents_changed) on_contents_changed();
}

void folder_list::remove_all_folders() {
    const SP<folder_list> hold(this);  // a cancelled scan lets its hold on the list go
    table_data_source::subscriber* s = data_source_->subscriber();
    if (s) s->begin_update();
    for (folder_entry& e : entries_) {
        data_source_->remove_source(e.source.get(), true);
        let_go(e);
    }
    if (s) s->end_update();
    entries_.clear();
    if (on_folders_changed) on_folders_changed();
    if (on_contents_changed) on_contents_changed();
}

void folder_list::move_folder(int32_t from, int32_t to) {
    int32_t n = int32_t(entries_.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return;
    folder_entry e = entries_[size_t(from)];
    entries_.erase(entries_.begin() + from);
    entries_.insert(entries_.begin() + to, e);
    table_data_source::subscriber* s = data_source_->subscriber();
    if (s) s->begin_update();
    data_source_->remove_source(e.source.get(), false);
    data_source_->insert_source(size_t(to), e.source, false);
    if (s) s->end_update();
    if (on_folders_changed) on_folders_changed();
}

int32_t folder_list::offset_of(size_t index) const {
    int32_t offset = 0;
    for (size_t i = 0; i < index && i < entries_.size(); ++i) offset += entries_[i].source->row_count();
    return offset;
}

bool folder_list::entry_at_row(int32_t row, catalogue_dir** dir, catalogue_file** file, std::string* label) const {
    *dir = nullptr;
    *file = nullptr;
    if (row < 0) return false;
    for (const folder_entry& e : entries_) {
        int32_t n = e.source->row_count();
        if (row < n) {
            if (!e.source_catalogue->entry_at_row(row, file, dir)) return false;
            if (label) *label = label_of(e);
            return true;
        }
        row -= n;
    }
    return false;
}

int32_t folder_list::row_of_path(substring file_path) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (catalogue_file* f = entries_[i].source_catalogue->find_file(file_path))
            return offset_of(i) + entries_[i].source_catalogue->row_of_file(f);
    return -1;
}

int32_t folder_list::row_of_folder_path(substring dir_path) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (catalogue_dir* d = entries_[i].source_catalogue->find_dir(dir_path))
            return offset_of(i) + entries_[i].source_catalogue->row_of_dir(d);
    return -1;
}

std::string folder_list::folder_path(int32_t index) const {
    if (index < 0 || size_t(index) >= entries_.size()) return std::string();
    return entries_[size_t(index)].source_catalogue->root()->path.str();
}

std::string folder_list::first_folder_path() const { return folder_path(0); }

SP<catalogue> folder_list::first_catalogue() const {
    return entries_.empty() ? SP<catalogue>() : entries_.front().source_catalogue;
}

std::string folder_list::folder_names_text() const {
    std::string out;
    for (const folder_entry& e : entries_) {
        if (!out.empty()) out += ", ";
        out += label_of(e);
    }
    return out;
}

void folder_list::collect_files(std::vector<catalogue_file*>& out) const {
    for (const folder_entry& e : entries_) e.source_catalogue->collect_files(out);
}

void folder_list::all_files(std::vector<folder_file_record>& out) const {
    size_t total = out.size();
    for (const folder_entry& e : entries_) total += size_t(e.source_catalogue->file_count());
    out.reserve(total);
    std::vector<catalogue_file*> files;
    for (const folder_entry& e : entries_) {
        files.clear();
        e.source_catalogue->collect_files(files);
        std::string label = label_of(e);
        for (catalogue_file* f : files) out.push_back({f, e.source_catalogue, label});
    }
}

void folder_list::scan_finished() {
    if (--pending_loads_ > 0) return;
    if (on_all_loaded) {
        std::function<void()> once = std::move(on_all_loaded);
        on_all_loaded = nullptr;
        once();
    }
    if (on_contents_changed) on_contents_changed();
}

void folder_list::end_changes() {
    if (pending_loads_ == 0 && on_contents_changed) on_contents_changed();
}
