/*
 * Prepares a dialog's own photo view together with the reduced copy that effects run on, and fills
 * the tab strip for region shapes from a fixed table.
 */
#include "lumidrafts/dialogs/filter_view.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/controls/flat_tab_ctrl.h"
#include "lumidrafts/effects/bkg_images.h"

#include <algorithm>

void SetUpFilterView(BitmapExCtrl& view, const BitmapEx& photo, BitmapEx& small) {
    BitmapEx copy(photo);
    small.Clear();
    CRect client;
    view.GetClientRect(&client);
    // The view must already have its window and size, as its client area sets the limits; an empty
    // area still asks for at least 1 by 1.
    if (copy.IsValid()) copy.ResizeToFit(std::max(1, int(client.Width())), std::max(1, int(client.Height())), &small);
    // If no reduced copy came out, the full-size photo stands in for it.
    if (!small.IsValid()) small = photo;
    view.SetImage(&copy, true, true);
    if (CBkgImages* backgrounds = CBkgImages::GetInstance(true)) view.SetBackgroundBrush(backgrounds->GetBrush(0));
}

const RegionShapeTab kRegionShapeTabs[5] = {
    {"radial", "regionradial", 2},           {"horizontal", "regionhorizontal", 0}, {"vertical", "regionvertical", 1},
    {"horizontal2", "regionhorizontal2", 6}, {"vertical2", "regionvertical2", 7},
};

void AddRegionShapeTabs(FlatTabCtrl& tabs) {
    CLangs* langs = CLangs::GetInstance(true);
    for (const RegionShapeTab& tab : kRegionShapeTabs)
        tabs.AddTab(tab.name, nullptr, nullptr, langs ? langs->GetText(tab.titleKey) : tab.titleKey, "");
    // Index 0 is the first table row, radial.
    tabs.SetSelectedIndex(0);
}
