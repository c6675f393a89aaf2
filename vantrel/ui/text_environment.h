// The text engine's shared services, made once at start-up in a fixed order and kept together:
// syntaxes, colour schemes, meta information, spell checking, snippets and completion files.
// Also the two process-wide objects made next to them: the measuring canvas and the
// notification manager.
#pragma once

#include <memory>

#include "core/ref_counted.h"
#include "vantrel/text/completion_loader.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/snippet_manager.h"
#include "vantrel/text/styler_manager.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/ui/loader_resources.h"
#include "vantrel/ui/spell_checker_manager.h"
#include "vantrel/ui/vantrel_text_control.h"

class NotificationManager;
class px_canvas;
class resource_loader;
class settings_loader;

// The settings file whose user layer keeps the spell checker's word lists.
extern const char* const preferences_settings_name;

class TextEnvironment {
public:
    // menus is the loader's object that only the syntax registry uses; extra is passed on to
    // the consumers of services(). The loaders are not owned and outlive the environment.
    TextEnvironment(resource_loader* resources, settings_loader* settings, menu_registry* menus, void* extra);
    ~TextEnvironment();
    TextEnvironment(const TextEnvironment&) = delete;
    TextEnvironment& operator=(const TextEnvironment&) = delete;

    SP<TextBuffer> createBuffer();
    // What text sheets, panels and text controls need without the whole environment.
    text_control_environment services() const;
    // Once the resources are loaded: the spell checker reads its word lists from the
    // preferences, and every change to them writes the preferences' user file. Calling it again
    // replaces the earlier connection.
    void connectPreferences();

    resource_loader* resourceLoader() const { return resource_loader_; }
    settings_loader* settingsLoader() const { return settings_loader_; }
    package_resources* packageResources() { return &package_resources_; }
    SyntaxManager* syntaxManager() { return &syntax_manager_; }
    SyntaxLoader* syntaxLoader() { return &syntax_loader_; }
    StylerManager* stylerManager() { return &styler_manager_; }
    MetaInfoManager* metaInfoManager() { return &meta_info_manager_; }
    SpellCheckerManager* spellCheckerManager() { return &spell_checker_manager_; }
    SnippetManager* snippetManager() { return &snippet_manager_; }
    completion_loader* completions() { return &completion_loader_; }

private:
    // The settings chains as the syntax registry asks for them.
    class loader_settings : public settings_files {
    public:
        explicit loader_settings(settings_loader* loader) : loader_(loader) {}
        SP<settings> load_settings(const char* name) override;
        void flush_mutable_settings(const char* name) override;

    private:
        settings_loader* loader_;
    };

    resource_loader* resource_loader_;
    settings_loader* settings_loader_;
    // The services' views of the two loaders: made before them, gone after them.
    loader_resources package_resources_;
    loader_settings settings_files_;
    SyntaxManager syntax_manager_;
    SyntaxLoader syntax_loader_;
    StylerManager styler_manager_;
    MetaInfoManager meta_info_manager_;
    SpellCheckerManager spell_checker_manager_;
    SnippetManager snippet_manager_;
    completion_loader completion_loader_;
    void* extra_;
};

// Makes the process-wide canvas that measures text outside painting (scale 1, its own fonts,
// no render context), replacing and deleting an earlier one.
px_canvas* create_measuring_canvas();
// The process-wide canvas, null before create_measuring_canvas and after
// destroy_measuring_canvas.
px_canvas* measuring_canvas();
void destroy_measuring_canvas();

// Makes the process-wide notification manager (one that shows errors), registers it as the
// instance and returns the instance.
NotificationManager* create_notification_manager();
