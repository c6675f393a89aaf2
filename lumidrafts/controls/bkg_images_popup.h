// A popup menu of background swatches: the background patterns, optionally followed by eleven
// fixed background colours.
#pragma once

#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/platform/win_types.h"

class CBkgImagesPopupMenu : public CPopupMenu {
public:
    static constexpr int kPatternCommand = 3640;
    static constexpr int kColorCommand = 3650;
    static constexpr int kSwatchWidth = 48;
    static constexpr int kSwatchHeight = 22;

    // Checks the pattern item |selected| (none for an index out of range).
    explicit CBkgImagesPopupMenu(int selected);
    ~CBkgImagesPopupMenu() override = default;

    void AddPatternItems(int selected);
    // Checks the colour equal to |selected| when markSelected.
    void AddColorItems(bool markSelected, COLORREF selected);
    // The same colour swatches added to any menu, at its innermost level.
    static void AddColorItemsTo(CPopupMenu& menu, bool markSelected, COLORREF selected);
    static int GetColorCount();
    // White for an index out of range.
    static COLORREF GetColor(int index);
};
