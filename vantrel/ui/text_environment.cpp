/*
 * Builds the text services on top of two borrowed loaders and wires them together by pointer. Thin
 * wrappers around the loaders are made first, the services take those wrappers or one another, and
 * createBuffer and services() hand pointers to the finished members on to buffers and controls.
 * Those pointers are good only as long as the environment lives. The measuring canvas lives apart
 * from it, in one process-wide slot that is filled and emptied by its own functions.
 */
#include "vantrel/ui/text_environment.h"

#include <string>

#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/px_canvas.h"

const char* const preferences_settings_name = "Preferences.quillet-settings";

namespace {

// The folder of the loader's "Cache/" mount, where archived dictionaries are copied out.
std::string cache_folder_of(resource_loader* loader) {
    // The first mount whose prefix is exactly "Cache/" decides; without one the folder is an empty
    // string.
    for (const resource_mount& m : loader->mounts())
        if (m.prefix == "Cache/") return m.disk_path;
    return std::string();
}

std::unique_ptr<px_canvas>& canvas_slot() {
    // A function-local static is made on first use, so the slot works whatever the order of static
    // initialization.
    static std::unique_ptr<px_canvas> canvas;
    return canvas;
}

}  // namespace

SP<settings> TextEnvironment::loader_settings::load_settings(const char* name) { return loader_->load_settings(name); }

void TextEnvironment::loader_settings::flush_mutable_settings(const char* name) {
    loader_->flush_mutable_settings(name);
}

// Members are initialized in the order the class declares them, not in the order of this list, so
// moving a declaration could hand a service a pointer to one not yet built. The cache folder is
// read once, here, so "Cache/" has to be mounted before the environment is made.
TextEnvironment::TextEnvironment(resource_loader* resources, settings_loader* settings, menu_registry* menus,
                                 void* extra)
    : resource_loader_(resources), settings_loader_(settings), package_resources_(resources), settings_files_(settings),
      syntax_manager_(&package_resources_, &settings_files_, menus),
      syntax_loader_(&package_resources_, &syntax_manager_), styler_manager_(&package_resources_),
      meta_info_manager_(&package_resources_), spell_checker_manager_(cache_folder_of(resources)),
      snippet_manager_(&package_resources_), completion_loader_(&package_resources_), extra_(extra) {}

TextEnvironment::~TextEnvironment() {
    // The save callback writes through the settings loader; nothing may reach it from here on.
    spell_checker_manager_.setChangeHandler(nullptr);
}

SP<TextBuffer> TextEnvironment::createBuffer() {
    return SP<TextBuffer>(
        new TextBuffer(&syntax_loader_, &styler_manager_, &meta_info_manager_, &spell_checker_manager_));
}

text_control_environment TextEnvironment::services() const {
    text_control_environment s;
    s.resources = resource_loader_;
    s.settings_loader = settings_loader_;
    s.auto_complete_context = nullptr;
    // The casts are needed because this method is const while the structure holds pointers to
    // non-const services.
    s.syntax_manager = const_cast<SyntaxLoader*>(&syntax_loader_);
    s.snippet_manager = const_cast<SnippetManager*>(&snippet_manager_);
    s.meta_info_manager = const_cast<MetaInfoManager*>(&meta_info_manager_);
    s.completions = const_cast<completion_loader*>(&completion_loader_);
    s.application_context = extra_;
    return s;
}

void TextEnvironment::connectPreferences() {
    spell_checker_manager_.setSettings(settings_loader_->load_settings(preferences_settings_name));
    settings_loader* loader = settings_loader_;
    // The handler captures the loader pointer alone, not the environment, and stays installed
    // until the destructor or a later call replaces it.
    spell_checker_manager_.setChangeHandler([loader] { loader->flush_mutable_settings(preferences_settings_name); });
}

px_canvas* create_measuring_canvas() {
    // The new canvas is built before the assignment deletes the old one; pointers handed out
    // earlier are dangling afterwards.
    canvas_slot() = std::make_unique<px_canvas>();
    return canvas_slot().get();
}

px_canvas* measuring_canvas() { return canvas_slot().get(); }

void destroy_measuring_canvas() { canvas_slot().reset(); }

NotificationManager* create_notification_manager() {
    NotificationManager::setInstance(new NotificationManager(false));
    return NotificationManager::instance();
}
