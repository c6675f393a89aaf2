// build_controller: a window's build systems: which are relevant to the active file, which one
// to run (the only one, a remembered choice, the last one, or the user's pick), preparing its
// value and handing it to the target command; its palette entries and its window state.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/substring.h"
#include "core/value.h"
#include "quillet_text/build_system.h"

class catalogue;
class command;
struct load_error;
class resource_loader;

// What the controller reaches of its main window.
class build_host {
public:
    virtual ~build_host() = default;
    // The window's command of the name, else the application's; null when neither has one.
    virtual command* find_command(substring name) = 0;
    // Runs a command text through the menu delegate for the window's platform window; nothing
    // when either is missing.
    virtual void run_menu_command(substring text) = 0;
};

// A command palette entry; both texts live in the arena the caller gives.
struct build_palette_entry {
    substring caption;
    substring command;
};

class build_controller {
public:
    using choice_map = std::map<std::vector<build_action>, build_action>;

    build_controller(resource_loader* resources, build_host* window);

    void set_project_data(const value& data) { project_data_ = data; }
    const std::string& pinned_build_system() const { return pinned_; }
    void set_pinned_build_system(std::string system) { pinned_ = std::move(system); }
    const build_action& last_build_action() const { return last_; }
    const choice_map& choices() const { return choices_; }
    // The "name" strings of the project's "build_systems" entries, in list order.
    std::vector<std::string> project_build_system_names() const;

    // A project build system's entry without its "name", or the parsed resource file. error
    // (may be null) hears why a file does not read or parse.
    bool parse_build_system(const std::string& system, value& out, load_error* error = nullptr);
    std::vector<build_action> relevant_build_actions(const std::optional<std::string>& system,
                                                     const std::optional<std::string>& variant, substring file_name,
                                                     substring scope, const catalogue* first_folder);
    // Prepares the system's value for the variant and runs its target command with it.
    void build(const std::string& system, const std::string& variant, const value& variables);
    void detect_and_build(const std::optional<std::string>& system, const std::optional<std::string>& variant,
                          bool select, const value& variables, substring file_name, substring scope,
                          const catalogue* first_folder);
    void record_choice(const std::string& system, const std::string& variant, bool chose_system, bool chose_variant,
                       substring file_name, substring scope, const catalogue* first_folder);
    void add_palette_entries(substring file_name, substring scope, const catalogue* first_folder,
                             std::vector<build_palette_entry>& out, arena& texts);

    void read_state(const value& state);
    void write_state(value& state) const;

    static constexpr uint64_t read_limit = 16777216;

private:
    // The project's build systems by name; of two with one name the later.
    std::map<std::string, const value*> project_systems() const;
    void prompt(const std::vector<build_action>& candidates, bool system_requested, bool variant_requested);

    resource_loader* resources_;
    std::string pinned_;
    build_action last_;
    choice_map choices_;
    value project_data_;
    build_host* window_;
};

// The value a build system runs with: the variant's and the platform's keys over the top level,
// variables expanded in "cmd", "shell_cmd" (quoted for the shell) and "working_dir", and the
// keys that only choose the build removed. target receives the command to run it ("exec" by
// default). A value that is not an object is returned as it is.
value prepare_build_value(const value& system, const std::string& variant, const value& variables, std::string& target);
