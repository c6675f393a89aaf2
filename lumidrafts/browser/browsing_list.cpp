/*
 * Sets up list, model and slider around one clamped size. The model keeps the maximum of 90 while
 * the list's cells take the clamped size: a stored 20 gives 35, a stored 200 gives 90.
 */
#include "lumidrafts/browser/browsing_list.h"

#include "lumidrafts/common/string_format.h"

int SetUpBrowsingList(CThumbList& model, CThumbListCtrl& list, CSliderCtrl& slider, int storedSize,
                      CActionListener* listener) {
    const int size = ClampInt(storedSize, kBrowsingMinThumbSize, kBrowsingMaxThumbSize);
    model.SetThumbSize(kBrowsingMaxThumbSize, kBrowsingMaxThumbSize);
    list.SetThumbSize(size, size);
    list.EnableOleDrop(true, true);
    list.allowDrag = true;
    list.menuFull = true;
    list.listener = listener;
    model.AddView(&list);
    slider.SetRange(kBrowsingMinThumbSize, kBrowsingMaxThumbSize);
    slider.SetPos(size);
    return size;
}
