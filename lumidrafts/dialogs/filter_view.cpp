#include "lumidrafts/dialogs/filter_view.h"

#include "lumidrafts/effects/bkg_images.h"

#include <algorithm>

void SetUpFilterView(BitmapExCtrl& view, const BitmapEx& photo, BitmapEx& small) {
    BitmapEx copy(photo);
    small.Clear();
    CRect client;
    view.GetClientRect(&client);
    if (copy.IsValid()) copy.ResizeToFit(std::max(1, int(client.Width())), std::max(1, int(client.Height())), &small);
    if (!small.IsValid()) small = photo;
    view.SetImage(&copy, true, true);
    if (CBkgImages* backgrounds = CBkgImages::GetInstance(true)) view.SetBackgroundBrush(backgrounds->GetBrush(0));
}
