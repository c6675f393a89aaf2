#include "quillet_text/window_variables.h"

#include "core/path.h"
#include "core/platform_name.h"
#include "quillet_text/sheet.h"

namespace {

// A file's "<prefix>", "_path", "_name", "_base_name" and "_extension" variables. A '.' that
// begins or ends the name starts no extension, so "x." keeps its dot in the base name.
void add_file_variables(value::object_t& out, const std::string& prefix, const std::string& path, bool native) {
    auto form = [native](substring p) { return native ? to_native_path(p) : p.str(); };
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The root's files lie in "/", not in an empty folder.
    const std::string folder = slash == std::string::npos ? std::string()
                               : slash == 0               ? std::string(1, '/')
                                                          : path.substr(0, slash);
    const size_t dot = name.rfind('.');
    const bool has_extension = dot != std::string::npos && dot != 0 && dot + 1 != name.size();

    out[prefix] = value(form(path));
    out[prefix + "_path"] = value(form(folder));
    out[prefix + "_name"] = value(name);
    out[prefix + "_base_name"] = value(has_extension ? name.substr(0, dot) : name);
    out[prefix + "_extension"] = value(has_extension ? name.substr(dot + 1) : std::string());
}

}  // namespace

value window_variables(const window_variables_source& source, bool native_paths) {
    auto form = [native_paths](const std::string& p) { return native_paths ? to_native_path(p) : p; };
    value::object_t out;
    out["packages"] = value(form(source.packages_folder));
    out["platform"] = value(platform_name::name());
    if (source.active_sheet) {
        const std::string path = source.active_sheet->file_path();
        if (!path.empty()) add_file_variables(out, "file", path, native_paths);
    }
    if (!source.first_folder.empty()) out["folder"] = value(form(source.first_folder));
    if (!source.project_file.empty()) add_file_variables(out, "project", source.project_file, native_paths);
    return value(std::move(out));
}
