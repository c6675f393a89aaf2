// workspace_list: the application's recently used workspace files ("quillet-workspace"), newest
// first, and the reading and writing of those files.
#pragma once

#include <string>

#include "core/value.h"
#include "ui/history_list.h"

class workspace_list {
public:
    workspace_list() : recent_(history_list::unique) {}

    // A path that is empty, not absolute or unreadable gives false silently; a malformed file or
    // one that is not an object is logged and shown. On success a missing "project" names the
    // file of the same path with the extension "quillet-project", and the path is listed.
    bool read_workspace(const std::string& path, value& out);
    // Pretty JSON, flushed, whole or not at all, into the file the path names (through links);
    // listed on success, logged and shown ("Unable to write workspace ") on failure.
    bool write_workspace(const std::string& path, const value& state);

    // {"recent_workspaces": [paths, newest first]}.
    value to_value() const;
    // Reads "recent_workspaces" when the value is an object.
    void load(const value& v);
    // Empties the list, then lists the path unless it is empty.
    void set_current(const std::string& path);

    const history_list& recent() const { return recent_; }

private:
    history_list recent_;
};
