// folder_catalogue_data_source: the side bar rows of one open folder, each an icon and a label,
// the root row showing the folder's display name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/settings.h"
#include "quillet_text/file_row_icon.h"
#include "ui/catalogue_source.h"

class themed_control;

class folder_catalogue_data_source : public catalogue_data_source {
public:
    // With animate 0 the first change batch is told without animation.
    folder_catalogue_data_source(const SP<catalogue>& c, int32_t animate, const file_icon_services& services,
                                 const SP<settings>& window_settings, std::string display_name);
    ~folder_catalogue_data_source() override;

    // A grid of an icon and a label of class "sidebar_label".
    SP<control> make_row(int32_t row) override;

    const std::string& display_name() const { return display_name_; }

    // file_change_listener
    void on_dir_loaded(catalogue_dir* d) override;
    void on_dir_removed(catalogue_dir* d) override;

private:
    // A folder icon that shows "loading" until its folder's first listing is in.
    struct loading_icon {
        catalogue_dir* dir;
        weak_ref<themed_control> icon;
    };

    SP<control> make_folder_icon(catalogue_dir* d);

    file_icon_services services_;
    SP<settings> settings_;
    std::string display_name_;
    std::vector<loading_icon> loading_;
};
