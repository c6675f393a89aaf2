/*
 * Builds the tables that map extensions, file names and first lines to syntax definitions, and the
 * menu that lists the syntaxes. A reload clears the tables, finds and orders the definition files,
 * takes their summaries from a cache or by parsing, overlays the settings files and then builds
 * the menu. Order carries meaning: later entries overwrite earlier ones, so the sort decides which
 * package wins an extension. Lookups only read the tables, while assigning an extension updates
 * both the tables and the settings files.
 */
#include "vantrel/text/syntax/syntax_manager.h"

#include <algorithm>
#include <cstring>

#include "core/arena.h"
#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/inline_buffer.h"
#include "core/log.h"
#include "core/md5.h"
#include "core/menu_item.h"
#include "core/parse_exception.h"
#include "core/path.h"
#include "core/unicode_tables.h"
#include "core/utf.h"
#include "core/value.h"
#include "vantrel/text/lexer/cache_record.h"

const char* const syntax_summary_cache_path = "Cache/Default/Syntax Summary.cache";
const char* const plain_text_syntax_path = "Packages/Text/Plain text.tmLanguage";

namespace {

// The path up to the end of its file name's stem.
substring without_extension(substring path) {
    // "Packages/Go/Go.tmLanguage" becomes "Packages/Go/Go". The result points into the given path,
    // so it is valid only as long as that text is.
    path_parts parts = split_path(path);
    if (parts.extension.empty()) return path;
    return substring(path.begin(), parts.stem.end());
}

// Only the file name's stem counts, so syntaxes of the same name in different packages share one
// settings file.
std::string settings_file_for(substring path) { return path_stem(path_filename(path)).str() + ".quillet-settings"; }

// Compares component by component, each with the loader's name order, so that packages sort as
// the loader sorts them ("Default" first, "User" last) and files within a package by name.
int32_t compare_paths(package_resources& resources, substring a, substring b) {
    const char* pa = a.begin();
    const char* pb = b.begin();
    for (;;) {
        const char* ea = std::find(pa, a.end(), '/');
        const char* eb = std::find(pb, b.end(), '/');
        int32_t r = resources.compare_names(substring(pa, ea), substring(pb, eb));
        if (r != 0) return r;
        // The path that runs out of components first sorts first: "a/b" against "a/b/c" gives 0 -
        // 1 = -1 at "b". When both end together the result is 0.
        if (ea == a.end() || eb == b.end()) return (ea == a.end() ? 0 : 1) - (eb == b.end() ? 0 : 1);
        pa = ea + 1;
        pb = eb + 1;
    }
}

// Every code point through the simple lower-case mapping; text that is not UTF-8 lowers its ASCII bytes.
std::string lower_cased(substring text) {
    std::u32string wide = utf8_to_utf32(text);
    // Empty text comes here too and is returned empty, since the byte loop has nothing to do.
    if (wide.empty()) {
        std::string bytes = text.str();
        for (char& c : bytes) {
            if (static_cast<unsigned char>(c) < 128)
                c = static_cast<char>(unicode_ascii_fold[static_cast<unsigned char>(c)]);
        }
        return bytes;
    }
    for (char32_t& c : wide) c = static_cast<char32_t>(unicode_tolower(static_cast<uint32_t>(c)));
    return utf32_to_utf8(wide);
}

// The strings of an array setting; a missing key or another kind is an empty list, and elements
// that are not strings are passed over.
std::vector<std::string> string_list(const settings& s, const char* key) {
    std::vector<std::string> out;
    const value* v = s.get(key);
    if (!v || !v->is_array()) return out;
    for (const value& element : v->as_array()) {
        if (element.is_string()) out.push_back(element.as_string());
    }
    return out;
}

value string_array(const std::vector<std::string>& strings) {
    value::array_t a;
    for (const std::string& s : strings) a.emplace_back(s);
    return value(std::move(a));
}

void write_string_list(byte_writer& out, const std::vector<std::string>& strings) {
    out.write_u32(static_cast<uint32_t>(strings.size()));
    for (const std::string& s : strings) out.write_string(s);
}

// A count read from a payload, refused when the remaining bytes cannot hold that many entries of
// at least min_size bytes each.
bool read_count(byte_reader& in, size_t min_size, uint32_t& count) {
    in.read_u32(count);
    // Dividing the remaining bytes avoids the overflow that multiplying the count could cause.
    // With 40 bytes left and entries of at least 21, a count of 1 passes and 2 is refused, so a
    // damaged count cannot make the caller resize to a huge list.
    return count <= in.remaining() / min_size;
}

bool read_string_list(byte_reader& in, std::vector<std::string>& out) {
    uint32_t count;
    // Even an empty string takes 4 bytes in the payload, for its length.
    if (!read_count(in, 4, count)) return false;
    out.resize(count);
    for (std::string& s : out) in.read_string(s);
    return true;
}

std::string json_escaped(substring text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Menu items hold plain char pointers, so their texts are placed in an arena that has to live as
// long as the menu.
const char* arena_text(arena& texts, const std::string& s) { return substring(s).c_str(texts); }

// Finds or makes the submenu for a group. An item that has a command is a syntax entry, so a
// syntax with the same caption as the group is not mistaken for its submenu. The returned pointer
// holds only until the parent's children are next added to or sorted.
px_menu_item* group_child(px_menu_item& parent, const std::string& group, arena& texts) {
    for (px_menu_item& child : parent.children) {
        if (group == child.caption && child.command[0] == '\0') return &child;
    }
    px_menu_item& made = parent.children.emplace_back();
    made.caption = arena_text(texts, group);
    return &made;
}

// Ignores case; captions that compare equal keep the order in which they were added.
void sort_by_caption(std::vector<px_menu_item>::iterator first, std::vector<px_menu_item>::iterator last) {
    std::stable_sort(first, last, [](const px_menu_item& a, const px_menu_item& b) {
        return substring(a.caption).compare_nocase(substring(b.caption)) < 0;
    });
}

void sort_children(px_menu_item& item) { sort_by_caption(item.children.begin(), item.children.end()); }

}  // namespace

// Reads the fields in exactly the order write_syntax_summary_cache writes them. On false, out may
// be partly filled and has to be discarded.
bool read_syntax_summary_cache(substring payload, syntax_summary_cache& out) {
    byte_reader in(payload.data(), payload.end());
    if (!read_string_list(in, out.paths)) return false;
    uint32_t time_count;
    if (!read_count(in, 8, time_count)) return false;
    out.times.resize(time_count);
    for (uint64_t& t : out.times) in.read_u64(t);
    uint32_t count;
    // The smallest summary is 21 bytes: four empty strings of 4 bytes each, one byte for hidden
    // and a 4-byte count for an empty extension list.
    if (!read_count(in, 21, count)) return false;
    out.summaries.resize(count);
    for (syntax_summary& s : out.summaries) {
        in.read_string(s.path);
        in.read_string(s.name);
        in.read_string(s.scope);
        in.read_string(s.first_line_match);
        uint8_t hidden;
        in.read_u8(hidden);
        s.hidden = hidden != 0;
        if (!read_string_list(in, s.file_extensions)) return false;
    }
    return true;
}

// Changing the fields or their order here means changing the reader alike, and raising
// syntax_summary_cache_version so that records in the former layout are not read as the new one.
void write_syntax_summary_cache(const syntax_summary_cache& cache, byte_writer& out) {
    write_string_list(out, cache.paths);
    out.write_u32(static_cast<uint32_t>(cache.times.size()));
    for (uint64_t t : cache.times) out.write_u64(t);
    out.write_u32(static_cast<uint32_t>(cache.summaries.size()));
    for (const syntax_summary& s : cache.summaries) {
        out.write_string(s.path);
        out.write_string(s.name);
        out.write_string(s.scope);
        out.write_string(s.first_line_match);
        out.write_u8(s.hidden ? 1 : 0);
        write_string_list(out, s.file_extensions);
    }
}

// Fills one summary per file, in the order of files. The cached record is used only if its paths
// and modification times equal the current ones in the same order; adding, removing, touching or
// reordering a single file parses them all again.
void loadSummaries(package_resources& resources, const std::vector<file_info>& files,
                   std::vector<syntax_summary>& summaries, uint64_t& digest) {
    syntax_summary_cache current;
    for (const file_info& f : files) {
        current.paths.push_back(f.path.str());
        current.times.push_back(static_cast<uint64_t>(f.modification_time));
    }

    inline_buffer cached;
    if (read_cache_record(resources, syntax_summary_cache_path, syntax_summary_cache_version, 0, 0, cached,
                          cache_read_limit)) {
        syntax_summary_cache stored;
        if (read_syntax_summary_cache(substring(cached.data(), cached.data() + cached.size()), stored) &&
            stored.paths == current.paths && stored.times == current.times &&
            stored.summaries.size() == current.paths.size()) {
            summaries = std::move(stored.summaries);
            // The digest is taken over the serialized bytes here and after generating alike, so
            // the same summaries give the same digest whichever way they were obtained.
            digest = md5_u64(cached.data(), cached.size());
            return;
        }
    }

    LOG << "generating syntax summary";
    // Sized up front so that a file that fails to parse keeps its place as an empty summary. The
    // size check on a cached record relies on one entry per path.
    current.summaries.assign(files.size(), syntax_summary());
    // The scope map is itself built from these summaries, so the definitions are loaded here with
    // an empty one.
    const syntax_scope_map no_scopes;
    for (size_t i = 0; i < current.paths.size(); ++i) {
        const std::string& path = current.paths[i];
        ResolvedDefinition definition;
        try {
            load_syntax_definition(resources, path, no_scopes, definition, nullptr, true);
        } catch (const ParseException& e) {
            // The empty summary goes into the cache as well, so the broken file is not parsed
            // again until the list of paths or times changes. Its empty path tells reload to pass
            // over it.
            LOG << "error parsing lexer: " << path << ": " << e.what();
            continue;
        }
        syntax_summary& s = current.summaries[i];
        s.path = path;
        s.name = definition.name;
        s.scope = definition.scope;
        s.first_line_match = definition.first_line_match;
        s.file_extensions = definition.file_extensions;
        s.hidden = definition.hidden;
    }

    byte_writer out;
    write_syntax_summary_cache(current, out);
    const char* bytes = reinterpret_cast<const char*>(out.data());
    digest = md5_u64(out.data(), out.size());
    write_cache_record(resources, syntax_summary_cache_path, syntax_summary_cache_version, 0, 0,
                       substring(bytes, bytes + out.size()));
    summaries = std::move(current.summaries);
}

// The resources are required, while settings and menus may be null: without settings no extension
// lists are read or written, and without menus the built menu is discarded.
SyntaxManager::SyntaxManager(package_resources* resources, settings_files* settings, menu_registry* menus)
    : resources_(resources), settings_(settings), menus_(menus) {
    // Settings files are watched along with definitions because they add extensions too; either
    // kind of change rebuilds everything.
    resources_->add_coalesced_listener(this, {"*.quillet-settings", "*.tmLanguage", "*.quillet-syntax"},
                                       [this] { reload(); });
    reload();
}

// The registered callback captures this, so it has to be gone before the tables are.
SyntaxManager::~SyntaxManager() { resources_->remove_and_delete_listeners(this); }

// The latest call wins the extension in both lookup maps, but the syntax that had it before keeps
// it in its own record list. A path without a summary entry gets one here, with an empty name.
void SyntaxManager::addExtension(const std::string& path, const std::string& extension, bool hidden) {
    extensions_[extension] = path;
    // "R" and "r" share the key "r" here, whereas extensions_ keeps them apart.
    folded_extensions_[lower_cased(extension)] = path;
    std::vector<syntax_extension>& records = summaries_[path].extensions;
    syntax_extension record{extension, hidden};
    if (std::find(records.begin(), records.end(), record) == records.end()) records.push_back(record);
}

void SyntaxManager::reload() {
    extensions_.clear();
    folded_extensions_.clear();
    summaries_.clear();
    scope_map_.clear();
    first_line_matchers_.clear();
    names_.clear();
    scopes_.clear();

    // Backs the texts of the found files, so it has to outlive the list; the paths are copied to
    // strings before they are kept.
    arena texts(4096);
    std::vector<file_info> files;
    resources_->find_resources("*.tmLanguage", files, texts);
    resources_->find_resources("*.quillet-syntax", files, texts);
    // The extension is left out of the comparison, so a .tmLanguage file and a .quillet-syntax
    // file of one name compare equal. The stable sort then keeps them in the order found,
    // .tmLanguage first, which the removal below depends on.
    std::stable_sort(files.begin(), files.end(), [this](const file_info& a, const file_info& b) {
        return compare_paths(*resources_, without_extension(a.path), without_extension(b.path)) < 0;
    });
    // A .quillet-syntax file hides the .tmLanguage file of the same name beside it.
    for (size_t i = 0; i + 1 < files.size();) {
        if (without_extension(files[i].path) == without_extension(files[i + 1].path) &&
            path_extension(files[i].path) == substring("tmLanguage")) {
            // The index stays put after an erase, since the next file has moved into this place
            // and has to be compared with its new neighbour.
            files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    std::vector<std::string> paths;
    for (const file_info& f : files) paths.push_back(f.path.str());

    std::vector<syntax_summary> loaded;
    uint64_t summary_digest = 0;
    loadSummaries(*resources_, files, loaded, summary_digest);

    for (const syntax_summary& s : loaded) {
        // The definition failed to parse.
        if (s.path.empty()) continue;
        const substring file_name = path_filename(s.path);
        if (file_name == substring("HTML.tmLanguage") || file_name == substring("HTML (Rails).tmLanguage")) {
            LOG << "ignoring deprecated syntax definition: " << s.path;
            continue;
        }
        for (const std::string& e : s.file_extensions) addExtension(s.path, e, false);
        syntax_info& info = summaries_[s.path];
        info.name = s.name;
        info.hidden = s.hidden;
        if (!s.scope.empty()) {
            // When two definitions declare the same scope, the later one in sort order takes it
            // here, while scopes_ still answers for both paths.
            scope_map_[s.scope] = s.path;
            scopes_[s.path] = s.scope;
        }
        if (!s.first_line_match.empty()) {
            try {
                // A pattern that does not compile costs the syntax its first-line detection only;
                // its extensions, scope and name stay in use.
                first_line_matchers_.push_back({oniguruma::compile(utf8_to_utf32(s.first_line_match), 0), s.path});
            } catch (const oniguruma::regex_error& e) {
                log_record("build_onig_regex", __FILE__, __LINE__).stream()
                    << "unable to parse firstLineMatch \"" << s.first_line_match << "\":" << e.what();
            }
        }
        if (!s.name.empty()) names_[s.path] = s.name;
    }

    // Settings come after all the definitions, so an extension listed in a settings file overrides
    // one declared by any definition. The menu follows because it reads the finished summaries,
    // and the value is stored last so that notified listeners find the tables complete.
    const uint64_t settings_digest = applySettings(paths);
    buildMenu(paths);
    set(settings_digest & summary_digest);
}

uint64_t SyntaxManager::applySettings(const std::vector<std::string>& paths) {
    if (!settings_) return 0;
    byte_writer out;
    for (const std::string& path : paths) {
        const std::string name = settings_file_for(path);
        SP<settings> s = settings_->load_settings(name.c_str());
        std::vector<std::string> extensions, hidden_extensions;
        if (s) {
            extensions = string_list(*s, "extensions");
            hidden_extensions = string_list(*s, "hidden_extensions");
        }
        // A syntax whose definition was passed over can still gain a summary entry through these
        // calls, and with it a place in the menu.
        for (const std::string& e : hidden_extensions) addExtension(path, e, true);
        for (const std::string& e : extensions) addExtension(path, e, false);
        out.write_string(path);
        write_string_list(out, extensions);
        write_string_list(out, hidden_extensions);
    }
    // Covers each path with both of its lists, so that moving an extension from one syntax to
    // another changes the bytes that are hashed.
    return md5_u64(out.data(), out.size());
}

// Each visible syntax is added twice, once in the root to set the file type and once in the first
// submenu to assign the extension. Items are sorted only after all have been added.
void SyntaxManager::buildMenu(const std::vector<std::string>& paths) {
    arena* texts = new arena(2048);
    px_menu_item* root = new px_menu_item;
    // These two must stay first: the submenu is reached as children[0] and the sort of the root
    // skips both.
    root->children.emplace_back().caption = "Open all with current extension as...";
    root->children.emplace_back().caption = "-";

    auto package_of = [](const std::string& path) {
        if (path.size() < 9) return std::string();
        // Position 9 is just past "Packages/". In "Packages/C++/C.tmLanguage" the next slash is at
        // 12, so the package is the 3 characters "C++". A path with no further slash has an empty
        // package.
        size_t slash = path.find('/', 9);
        return slash == std::string::npos ? std::string() : path.substr(9, slash - 9);
    };
    std::vector<std::string> visible;
    std::map<std::string, int> package_counts;
    for (const std::string& path : paths) {
        auto found = summaries_.find(path);
        if (found == summaries_.end() || found->second.hidden) continue;
        visible.push_back(path);
        // Hidden syntaxes are not counted, so a package with one visible and one hidden syntax
        // gets no submenu of its own.
        ++package_counts[package_of(path)];
    }

    for (const std::string& path : visible) {
        const syntax_info& info = summaries_[path];
        // The name is empty for an unnamed definition, and for an entry that exists only through
        // its settings file.
        const std::string name = info.name.empty() ? path_stem(path_filename(path)).str() : info.name;
        const std::string package = package_of(path);
        std::string group;
        // Packages with several visible syntaxes get a submenu, except XML and C++, whose syntaxes
        // are listed directly.
        if (package_counts[package] > 1 && package != "XML" && package != "C++") group = path_stem(package).str();

        const std::string caption = json_escaped(name);
        // Appended to the command name, this gives for instance set_file_type {"syntax":
        // "Packages/Go/Go.tmLanguage"}.
        const std::string arguments = " {\"syntax\": \"" + json_escaped(path) + "\"}";
        const struct {
            const char* command;
            // Null stands for the submenu at children[0].
            px_menu_item* parent;
        } placements[] = {{"set_file_type", root}, {"assign_file_type", nullptr}};
        for (const auto& placement : placements) {
            // The submenu is looked up each time: adding to the root may move it.
            px_menu_item* parent = placement.parent ? placement.parent : &root->children[0];
            if (!group.empty()) parent = group_child(*parent, group, *texts);
            px_menu_item& item = parent->children.emplace_back();
            item.caption = arena_text(*texts, caption);
            item.command = arena_text(*texts, placement.command + arguments);
            item.checkbox = true;
        }
    }

    sort_by_caption(root->children.begin() + 2, root->children.end());
    sort_children(root->children[0]);
    for (px_menu_item& child : root->children) sort_children(child);
    // Groups inside the submenu lie one level deeper than the previous loop reaches.
    for (px_menu_item& child : root->children[0].children) sort_children(child);

    // The registry takes over the menu together with the arena its texts point into; without one,
    // both are freed here.
    if (menus_) {
        menus_->set_menu("file_types", root, texts);
    } else {
        delete root;
        delete texts;
    }
}

// Tries the exact spelling, then its lower-case form, then extensions compared without case. With
// only "cpp" known, "CPP" is found at the second step; with only "R" known, "r" is found at the
// third. The exact step comes first so that "C" and "c" can belong to different syntaxes. Empty
// when nothing matches.
std::string SyntaxManager::findSyntaxForExtension(substring extension) const {
    auto found = extensions_.find(extension.str());
    if (found != extensions_.end()) return found->second;
    const std::string lower = lower_cased(extension);
    found = extensions_.find(lower);
    if (found != extensions_.end()) return found->second;
    found = folded_extensions_.find(lower);
    return found != folded_extensions_.end() ? found->second : std::string();
}

// Tries the whole name first, which lets entries such as "Makefile" match, and then what follows
// each dot, longest first: "a.html.erb", "html.erb", "erb".
std::string SyntaxManager::findSyntaxForFileName(substring path) const {
    substring name = path_filename(path);
    std::string found = findSyntaxForExtension(name);
    while (found.empty()) {
        const char* dot = nullptr;
        // Starting at the second character keeps a leading dot, so ".bashrc" is tried only whole.
        // A dot at the very end is ignored, and of several dots in a row the last one counts:
        // "a..b" leads to "b".
        for (const char* p = name.begin() + 1; p + 1 < name.end(); ++p) {
            if (*p == '.' && p[1] != '.') {
                dot = p;
                break;
            }
        }
        if (!dot) break;
        name = substring(dot + 1, name.end());
        found = findSyntaxForExtension(name);
    }
    return found;
}

// Never empty, unlike findSyntaxForFileName, which a caller needs in order to tell that nothing
// matched.
std::string SyntaxManager::findSyntaxForFile(substring path) const {
    std::string found = findSyntaxForFileName(path);
    return found.empty() ? plain_text_syntax_path : found;
}

std::string SyntaxManager::findSyntaxForFirstLine(usubstring line) const {
    oniguruma::match_result result;
    // Searched from the back so that later definitions win, as they do in the extension maps.
    for (auto m = first_line_matchers_.rbegin(); m != first_line_matchers_.rend(); ++m) {
        if (oniguruma::search(line.begin(), line.end(), line.begin(), line.end(), result, m->regex)) return m->path;
    }
    return std::string();
}

std::string SyntaxManager::nameForPath(substring path) const {
    auto found = names_.find(path.str());
    return found != names_.end() ? found->second : path_stem(path_filename(path)).str();
}

// Empty for an unknown path as well as for a syntax that declares no scope.
std::string SyntaxManager::scopeForPath(substring path) const {
    auto found = scopes_.find(path.str());
    return found != scopes_.end() ? found->second : std::string();
}

void SyntaxManager::assignExtensionToSyntax(const std::string& extension, const std::string& path) {
    if (extension.empty()) return;
    LOG << "Assigning " << extension << " to syntax " << path;
    // Looked up before addExtension, after which the answer would be the new syntax.
    const std::string current = findSyntaxForExtension(extension);
    // Takes effect at once, without a reload. When there are no settings files to write, it lasts
    // only until the next reload.
    addExtension(path, extension, false);
    if (!settings_) return;

    // The former syntax's settings must let go of the extension: if that syntax sorts after the
    // new one, its list would be applied later and win the extension back on the next reload.
    if (!current.empty()) {
        const std::string name = settings_file_for(current);
        SP<settings> s = settings_->load_settings(name.c_str());
        std::vector<std::string> list = string_list(*s, "extensions");
        auto it = std::find(list.begin(), list.end(), extension);
        // If the extension already belongs to this syntax through its settings, it is removed here
        // and appended again below, so it is not listed twice.
        if (it != list.end()) list.erase(it);
        s->set("extensions", string_array(list));
        settings_->flush_mutable_settings(name.c_str());
    }
    const std::string name = settings_file_for(path);
    // Loaded after the first flush because both syntaxes may share one settings file; the list
    // read here then already lacks the removed entry.
    SP<settings> s = settings_->load_settings(name.c_str());
    std::vector<std::string> list = string_list(*s, "extensions");
    list.push_back(extension);
    s->set("extensions", string_array(list));
    settings_->flush_mutable_settings(name.c_str());
}
