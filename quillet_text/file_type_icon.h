// The icon in front of a file's row in the folder list: its name from the file's extension, its
// syntax and its binary mark, its picture found beside the current theme, and the process-wide
// cache of the icon textures.
#pragma once

#include <cstdint>
#include <string>

#include "core/ref_counted.h"
#include "core/stream_source.h"
#include "core/substring.h"
#include "ui/themed_control.h"

class MetaInfoManager;
class SyntaxManager;
class resource_loader;
class settings;

// "file_type_image" for a picture extension (ASCII case ignored), else the "icon" meta setting
// of the file's syntax scope when it is a text, else "file_type_binary" for a binary file and
// "file_type_default" for the rest.
std::string file_type_icon_name(const SyntaxManager& syntaxes, const MetaInfoManager& meta, substring file_name,
                                bool binary);

// The "res://" path of the icon's picture: beside the theme file of the latest package that has
// the theme (its folder, then its "icons" folder), else the latest resource named after the icon;
// empty when there is none.
std::string find_icon_path(resource_loader& loader, substring theme_name, substring icon_name);

// The texture of an icon picture path, loaded once per process and kept; 0 for an empty path.
int32_t icon_texture(const std::string& path);

class file_type_icon : public themed_control {
public:
    // The loader and the managers are not owned and outlive the icon.
    file_type_icon(resource_loader* loader, SyntaxManager* syntaxes, MetaInfoManager* meta, SP<settings> settings,
                   std::string file_name, bool binary);
    ~file_type_icon() override;

    // Chooses the icon's name and shows its picture in the first layer.
    void update();

    // The theme never sets or resets the icon's picture.
    bool is_property_themed(substring name) override;

    const std::string& icon_name() const { return icon_name_; }

private:
    resource_loader* loader_;
    SyntaxManager* syntaxes_;
    MetaInfoManager* meta_;
    SP<::settings> settings_;
    std::string file_name_;
    bool binary_;
    observer meta_observer_;
    std::string icon_name_;
};
