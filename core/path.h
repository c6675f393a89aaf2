// Path text helpers: internal, native and Windows forms, splitting and normalising.
#pragma once

#include <string>

#include "core/inline_buffer.h"
#include "core/substring.h"

// Paths are kept in one internal form: UTF-8 with '/' as the only separator. On this platform
// that is the POSIX path, so the internal and the native form are the same text.

std::string to_internal_path(substring native);
std::string to_native_path(substring internal);
std::u16string to_native_wide_path(substring internal);

// The pure conversions between Windows-form path text (C:\dir, \\server\share) and the internal
// form (/C/dir, //server/share), for text that comes from that platform.
std::string windows_to_internal_path(substring windows);
std::string internal_to_windows_path(substring internal);

// Views into the caller's text.
struct path_parts {
    substring dirname;
    substring filename;
    substring stem;
    substring extension;
};

// One trailing '/' is ignored; a leading '.' of a file name does not start an extension.
path_parts split_path(substring p);
substring path_dirname(substring p);
substring path_filename(substring p);
substring path_stem(substring p);
substring path_extension(substring p);

// Drops "." and resolves ".." components, collapses runs of '/' inside the path and keeps a
// leading and a trailing '/'. The result lives in out.
substring normalise_path(substring p, inline_buffer& out);

// path itself (normalised) when it begins with '/', otherwise base and path joined and normalised.
std::string join_path(substring base, substring path);

// The text after prefix and its '/', when path lies below prefix; otherwise path.
substring strip_path_prefix(substring prefix, substring path);

// Whether a relative path stays below the folder it is taken in: not empty, no leading '/', no NUL,
// and no empty, "." or ".." component between its '/' separators (an empty one also covers a
// trailing '/', which names a folder).
bool stays_below_folder(substring relative);

// path with its extension replaced by ext (or ext added after a '.'); empty when path has no stem.
std::string replace_extension(substring path, substring ext);
