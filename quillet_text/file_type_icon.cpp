#include "quillet_text/file_type_icon.h"

#include <map>
#include <vector>

#include <boost/any.hpp>

#include "core/arena.h"
#include "core/file_info.h"
#include "core/path.h"
#include "core/settings.h"
#include "core/value.h"
#include "px/texture.h"
#include "ui/resource_loader.h"
#include "ui/window_impl.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/syntax/syntax_manager.h"

namespace {

constexpr const char* image_extensions[] = {"jpeg", "jpg", "gif", "png", "ico", "bmp"};

// Every icon picture loaded so far, by path. Never shrinks: rows come and go as the table
// scrolls, and the pictures they share stay loaded.
struct icon_texture_cache {
    std::map<std::string, int32_t> textures;
    int32_t pending = 0;

    ~icon_texture_cache() {
        for (const auto& [path, id] : textures) px_release_texture(id);
    }
};

icon_texture_cache& texture_cache() {
    // The texture loader is made first so that it is still there when the cache lets go.
    static const size_t loader_made = px_texture_count();
    (void)loader_made;
    static icon_texture_cache cache;
    return cache;
}

// Repaints every window once all the pictures asked for have come in, not once per picture.
void icon_loaded(int32_t, void*) {
    icon_texture_cache& cache = texture_cache();
    if (--cache.pending != 0) return;
    for (window_impl* w : window_impl::all_windows())
        if (w->platform_window()) w->invalidate_all();
}

// The resources whose file name is exactly the name: the loader's finds match names without
// regard to case and read wildcards, and file names here are compared by bytes.
void find_named(resource_loader& loader, substring name, std::vector<file_info>& out, arena& text) {
    loader.find_resources(name, out, text);
    std::erase_if(out, [&](const file_info& f) { return path_filename(f.path) != name; });
}

}  // namespace

std::string file_type_icon_name(const SyntaxManager& syntaxes, const MetaInfoManager& meta, substring file_name,
                                bool binary) {
    const substring extension = path_extension(path_filename(file_name));
    for (const char* e : image_extensions)
        if (!extension.empty() && extension.compare_nocase(e) == 0) return "file_type_image";

    const std::string syntax = syntaxes.findSyntaxForFileName(file_name);
    const boost::any* icon = syntax.empty() ? nullptr : meta.find("icon", syntaxes.scopeForPath(syntax));
    if (icon)
        if (const substring* name = boost::any_cast<substring>(icon)) return name->str();
    // A setting that is not a text leaves the choice to the binary mark, as no setting does.
    return binary ? "file_type_binary" : "file_type_default";
}

std::string find_icon_path(resource_loader& loader, substring theme_name, substring icon_name) {
    arena text(4096);
    const std::string picture = icon_name.str() + ".png";
    if (!theme_name.empty()) {
        std::vector<file_info> themes;
        find_named(loader, theme_name, themes, text);
        for (size_t i = themes.size(); i-- > 0;) {
            const std::string folder = path_dirname(themes[i].path).str();
            for (const std::string& candidate : {folder + "/" + picture, folder + "/icons/" + picture}) {
                file_info info;
                if (loader.stat_resource(candidate, info) && !info.is_directory()) return "res://" + candidate;
            }
        }
    }
    std::vector<file_info> pictures;
    find_named(loader, picture, pictures, text);
    if (pictures.empty()) return std::string();
    return "res://" + pictures.back().path.str();
}

int32_t icon_texture(const std::string& path) {
    if (path.empty()) return 0;
    icon_texture_cache& cache = texture_cache();
    auto found = cache.textures.find(path);
    if (found != cache.textures.end()) return found->second;
    // Up by two around the request so that a callback made within it never reaches zero there.
    cache.pending += 2;
    const int32_t id = px_load_texture(path, icon_loaded, nullptr);
    cache.pending -= 1;
    if (id <= 0) return 0;
    cache.textures.emplace(path, id);
    return id;
}

file_type_icon::file_type_icon(resource_loader* loader, SyntaxManager* syntaxes, MetaInfoManager* meta,
                               SP<::settings> settings, std::string file_name, bool binary)
    : loader_(loader), syntaxes_(syntaxes), meta_(meta), settings_(std::move(settings)),
      file_name_(std::move(file_name)), binary_(binary) {
    meta_observer_.set_callback([this] { update(); });
    meta_->add_listener(&meta_observer_);
    settings_->add_observer(this, [this] { update(); });
    loader_->add_coalesced_listener(this, "*.png", [this] { update(); });
    update();
}

file_type_icon::~file_type_icon() {
    loader_->remove_and_delete_listeners(this);
    settings_->remove_observers(this);
}

void file_type_icon::update() {
    icon_name_ = file_type_icon_name(*syntaxes_, *meta_, file_name_, binary_);
    const value* theme = settings_->get("theme");
    const substring theme_name = theme && theme->is_string() ? substring(theme->as_string()) : substring();
    const int32_t id = icon_texture(find_icon_path(*loader_, theme_name, icon_name_));
    if (id == layer(0).texture()) return;
    layer(0).set_texture(id);
    invalidate(this);
}

bool file_type_icon::is_property_themed(substring name) { return name != substring("layer0.texture"); }
