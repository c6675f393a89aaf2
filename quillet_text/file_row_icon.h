// The icon of a file row in the side bar folder list: the one place where the folder list asks
// for a file's picture, so that the file type icons can take it over without touching the rows.
#pragma once

#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/substring.h"

class control;
class resource_loader;
class MetaInfoManager;
class SyntaxManager;

// The services a file type icon looks its picture up with.
struct file_icon_services {
    resource_loader* resources = nullptr;
    SyntaxManager* syntaxes = nullptr;
    MetaInfoManager* meta_info = nullptr;
};

// A control of theme class "icon_file_type" for the file name; binary tells that the catalogue
// matched the file against the binary patterns. With all three services it is a file type icon
// that picks its picture per file; without them the theme's rule gives every file the same one.
SP<control> make_file_row_icon(const file_icon_services& services, const SP<settings>& window_settings,
                               substring file_name, bool binary);
