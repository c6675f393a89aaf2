/*
 * Turns program arguments into command_line_options and converts these to and from a flat byte
 * form. The parser goes through the arguments once, left to right; an option with a value consumes
 * the next argument, and an argument without a leading dash is sorted by its extension into
 * projects, workspaces or files. The byte form is the format number, four lists and nine flag
 * bytes, so writer and reader must keep the same order. The reader checks how many bytes remain
 * before it reads, and hands over its result only once the whole form is in.
 */
#include "quillet_text/command_line_options.h"

#include <cstdio>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/file.h"
#include "core/path.h"
#include "quillet_text/app_constants.h"

namespace {

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool has_extension(const std::string& path, const char* ext) {
    return path_extension(substring(path)) == substring(ext);
}

void add_path(std::vector<std::string>& list, const std::string& argument, const std::string& working_folder) {
    std::string path = command_line_absolute_path(argument, working_folder);
    if (!path.empty()) list.push_back(std::move(path));
}

void set_short_flags(const std::string& argument, command_line_options& o) {
    // Starts after the dash, and letters may be combined: "-nw" sets both new_window and wait.
    // Unknown letters are ignored without affecting the others.
    for (size_t i = 1; i < argument.size(); ++i) {
        switch (argument[i]) {
        case 'a': o.add = 1; break;
        case 'b': o.background = 1; break;
        case 'd': o.debug = 1; break;
        case 'h': o.help = 1; break;
        case 'n': o.new_window = 1; break;
        case 's': o.stay = 1; break;
        case 'v': o.version = 1; break;
        case 'w': o.wait = 1; break;
        default: break;
        }
    }
}

void write_list(byte_writer& w, const std::vector<std::string>& list) {
    // read_list relies on this layout: the count first, then each string with its length before
    // its bytes.
    w.write_u32(static_cast<uint32_t>(list.size()));
    for (const std::string& s : list) w.write_string(s);
}

// Each string needs at least its 4-byte length, so a count above remaining / 4 cannot be true.
bool read_list(byte_reader& r, std::vector<std::string>& out) {
    if (r.remaining() < 4) return false;
    uint32_t count = 0;
    r.read_u32(count);
    // This also bounds the reserve below. With 40 bytes left, a count of 10 passes and 11 is
    // refused.
    if (count > r.remaining() / 4) return false;
    out.clear();
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (r.remaining() < 4) return false;
        uint32_t length = 0;
        r.read_u32(length);
        // Checked before the string is made, so a false length cannot cause a huge allocation.
        if (length > r.remaining()) return false;
        std::string text(length, '\0');
        r.read_bytes(text.data(), length);
        out.push_back(std::move(text));
    }
    return true;
}

}  // namespace

std::string command_line_absolute_path(const std::string& argument, const std::string& working_folder) {
    if (argument.empty()) return std::string();
    std::string path = to_internal_path(substring(argument));
    // Done after the conversion, since only '/' is looked for here. The size test keeps a lone "/"
    // from becoming empty.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return join_path(substring(working_folder), substring(path));
}

void parse_command_line(int32_t argc, const char* const* argv, command_line_options& options) {
    // The working folder is read once per call, so all relative paths of one command line are
    // taken in the same folder.
    parse_command_line(argc, argv, current_directory(), options);
}

void parse_command_line(int32_t argc, const char* const* argv, const std::string& working_folder,
                        command_line_options& o) {
    for (int32_t i = 1; i < argc; ++i) {
        // A null entry is read as an empty argument; it falls through to the last branch, where
        // add_path adds nothing.
        const std::string a = argv[i] ? argv[i] : "";
        const bool has_next = i + 1 < argc;
        if (a == "--multiinstance") {
            o.single_instance = 0;
        } else if (a == "--debug") {
            o.debug = 1;
        } else if (a == "--new-window") {
            o.new_window = 1;
        } else if (a == "--add") {
            o.add = 1;
        } else if (a == "--project") {
            // The next argument is taken as the value even if it starts with a dash. As the last
            // argument, "--project" has no value and is ignored.
            if (has_next) add_path(o.projects, argv[++i], working_folder);
        } else if (a == "--command") {
            if (has_next) o.commands.emplace_back(argv[++i]);
        } else if (a == "--file") {
            // Skips the sorting by extension and the dash tests, so a project file or a name such
            // as "-a" can be opened as a plain file.
            if (has_next) add_path(o.files, argv[++i], working_folder);
        } else if (a == "--help") {
            o.help = 1;
        } else if (a == "--version") {
            o.version = 1;
        } else if (a == "--wait") {
            o.wait = 1;
        } else if (a == "--background") {
            o.background = 1;
        } else if (a == "--stay") {
            o.stay = 1;
        } else if (starts_with(a, "--")) {
            // unknown long option
        } else if (a == "-") {
            // Kept as it is, not made into a path. The test has to come before the one for short
            // flags, which would take "-" as a group without letters and drop it.
            o.files.emplace_back("-");
        } else if (starts_with(a, "-z")) {
            // Drops this argument and the one after it. It too must come before the short flags,
            // or the letters after "-z" would be read as flags. As the last argument it only moves
            // i past the end, which stops the loop.
            ++i;
        } else if (starts_with(a, "-")) {
            set_short_flags(a, o);
        } else if (has_extension(a, "quillet-project")) {
            add_path(o.projects, a, working_folder);
        } else if (has_extension(a, "quillet-workspace")) {
            add_path(o.workspaces, a, working_folder);
        } else {
            add_path(o.files, a, working_folder);
        }
    }
}

void serialise_command_line(const command_line_options& o, std::string& out) {
    byte_writer w;
    // Comes first, so that a reader can refuse another format before it interprets anything else.
    w.write_u32(command_line_format);
    write_list(w, o.files);
    write_list(w, o.projects);
    write_list(w, o.workspaces);
    write_list(w, o.commands);
    for (uint8_t flag :
         {o.debug, o.single_instance, o.new_window, o.add, o.wait, o.background, o.stay, o.help, o.version})
        w.write_u8(flag ? 1 : 0);
    out.assign(reinterpret_cast<const char*>(w.data()), w.size());
}

bool deserialise_command_line(const char* bytes, size_t size, command_line_options& options) {
    // Null with size 0 passes here and is refused by the length check below.
    if (!bytes && size) return false;
    byte_reader r(bytes, bytes + size);
    if (r.remaining() < 4) return false;
    uint32_t format = 0;
    r.read_u32(format);
    if (format != command_line_format) return false;
    command_line_options o;
    if (!read_list(r, o.files) || !read_list(r, o.projects) || !read_list(r, o.workspaces) || !read_list(r, o.commands))
        return false;
    // One byte for each flag in the list below. A new flag changes this number, both flag lists
    // and the layout, and so calls for a new command_line_format. Bytes after the last flag are
    // ignored.
    if (r.remaining() < 9) return false;
    for (uint8_t* flag :
         {&o.debug, &o.single_instance, &o.new_window, &o.add, &o.wait, &o.background, &o.stay, &o.help, &o.version}) {
        // Any byte other than 0 counts as set and is stored as 1.
        uint8_t b = 0;
        r.read_u8(b);
        *flag = b ? 1 : 0;
    }
    options = std::move(o);
    return true;
}

std::string usage_text(const char* program_name) {
    // A null program name is printed as an empty one, since a std::string cannot be made from
    // null.
    const std::string p = program_name ? program_name : "";
    return std::string("Quillet Text build ") + get_build_number() + "\n\nUsage: " + p +
           " [arguments] [files]         edit the given files\n   or: " + p +
           " [arguments] [directories]   open the given directories\n\nArguments:\n"
           "  --project <project>: Load the given project\n"
           "  --command <command>: Run the given command\n"
           "  -n or --new-window:  Open a new window\n"
           "  -a or --add:         Add folders to the current window\n"
           "  -w or --wait:        Wait for the files to be closed before returning\n"
           "  -b or --background:  Don't activate the application\n"
           "  -s or --stay:        Keep the application activated after closing the file\n"
           "  -h or --help:        Show help (this message) and exit\n"
           "  -v or --version:     Show version and exit\n\n"
           "Filenames may be given a :line or :line:column suffix to open at a specific\nlocation.\n\n";
}

void print_usage(const char* program_name) {
    const std::string text = usage_text(program_name);
    fwrite(text.data(), 1, text.size(), stdout);
    // Flushed at once, so the text is out even if the process then ends without the usual stdio
    // clean-up.
    fflush(stdout);
}

std::string version_text() { return std::string("Quillet Text Build ") + get_build_number() + "\n"; }
