#include "quillet_text/file_row_icon.h"

#include <string>

#include "quillet_text/file_type_icon.h"
#include "ui/themed_control.h"

SP<control> make_file_row_icon(const file_icon_services& services, const SP<settings>& window_settings,
                               substring file_name, bool binary) {
    SP<control> icon;
    if (services.resources && services.syntaxes && services.meta_info)
        icon = new file_type_icon(services.resources, services.syntaxes, services.meta_info, window_settings,
                                  file_name.str(), binary);
    else icon = new themed_control();  // without the services every file shows the theme's own picture
    control::set_theme_class(icon.get(), "icon_file_type");
    return icon;
}
