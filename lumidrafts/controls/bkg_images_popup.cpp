#include "lumidrafts/controls/bkg_images_popup.h"

#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/platform/imaging/gdiplus.h"

using namespace Gdiplus;

namespace {

constexpr COLORREF kColors[] = {0xB47F51, 0x966A42, 0x958578, 0x5E5E5E, 0xDADADA, 0x929292,
                                0x7C8756, 0xF0DADF, 0xEEE2D3, 0xFFFFFF, 0x000000};
constexpr int kColorCount = int(sizeof kColors / sizeof kColors[0]);

}  // namespace

CBkgImagesPopupMenu::CBkgImagesPopupMenu(int selected) { AddPatternItems(selected); }

void CBkgImagesPopupMenu::AddPatternItems(int selected) {
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    if (patterns == nullptr) return;
    // One swatch image serves every item: the menu keeps its own copy of each.
    BitmapEx swatch;
    if (!swatch.CreateArgb(kSwatchWidth, kSwatchHeight)) return;
    for (int i = 0; i < patterns->GetCount(); ++i) {
        if (TextureBrush* brush = patterns->GetBrush(i)) {
            Graphics g(swatch.GetGdiplusBitmap(true));
            g.FillRectangle(brush, 0, 0, kSwatchWidth, kSwatchHeight);
        }
        AppendImageItem(kPatternCommand + i, &swatch, true, i == selected);
    }
}

void CBkgImagesPopupMenu::AddColorItems(bool markSelected, COLORREF selected) {
    AddColorItemsTo(*this, markSelected, selected);
}

void CBkgImagesPopupMenu::AddColorItemsTo(CPopupMenu& menu, bool markSelected, COLORREF selected) {
    BitmapEx swatch;
    for (int i = 0; i < kColorCount; ++i) {
        COLORREF c = kColors[i];
        if (!swatch.CreateAndFill(kSwatchWidth, kSwatchHeight,
                                  Color::MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c))))
            return;
        menu.AppendImageItem(kColorCommand + i, &swatch, true, markSelected && c == selected);
    }
}

int CBkgImagesPopupMenu::GetColorCount() { return kColorCount; }

COLORREF CBkgImagesPopupMenu::GetColor(int index) {
    return index >= 0 && index < kColorCount ? kColors[index] : 0xFFFFFF;
}
