#include "quillet_text/file_row_icon.h"

#include "ui/themed_control.h"

SP<control> make_file_row_icon(const file_icon_services& services, const SP<settings>& window_settings,
                               substring file_name, bool binary) {
    (void)services;
    (void)window_settings;
    (void)file_name;
    (void)binary;
    SP<control> icon = new themed_control();
    control::set_theme_class(icon.get(), "icon_file_type");
    return icon;
}
