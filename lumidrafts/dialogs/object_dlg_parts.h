// The pieces the text, symbol and balloon dialogs share: placing controls in dialog units, the
// text controls (font and size combos, alignment and style buttons) and the language texts.
#pragma once

#include "lumidrafts/common/langs.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/published_statics.h"
#include "lumidrafts/platform/rich_edit.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <initializer_list>
#include <string>

// Rectangles given in the dialog's units, in pixels.
class ObjectDlgLayout {
public:
    // The dialog's size in its units.
    explicit ObjectDlgLayout(CSize dialogUnits) : m_units(dialogUnits) {}
    CRect operator()(int x, int y, int width, int height) const;
    // The client size of the whole dialog in pixels.
    CSize Size() const { return CDialog::DialogUnitsToPixels(m_units); }

private:
    CSize m_units;
};

// The control has the keyboard focus; for a rich edit, also when its text view took the focus
// from a click, which the framework does not see as the control's.
bool EditHasFocus(CWnd* edit);

// Gives a rich edit the keyboard when its text view is clicked or focused, for the framework and
// for GTK alike (the framework tracks the focus of the control's outer widget only).
void TrackRichEditFocus(CRichEditCtrl& edit);
void FocusRichEdit(CRichEditCtrl& edit);

// Line feeds as the edit shows them (carriage return and line feed), and back.
std::string ToEditLines(const std::string& text);
std::string FromEditLines(const std::string& text);

// The six flat check buttons in a row at y: left, centre, right, bold, italic, underline, with
// consecutive ids from firstId.
void CreateStyleButtons(CWnd* dialog, const ObjectDlgLayout& at, int y, std::initializer_list<CButtonST*> buttons,
                        int firstId);
// Flat, with their bitmaps (163-168, magenta transparent) and tool tips.
void InitStyleButtons(std::initializer_list<CButtonST*> buttons);
// Bold, italic and underline checked by the style bits 1, 2 and 4, and read back.
void ShowStyle(std::initializer_list<CButtonST*> buttons, int style);
int ReadStyleButtons(std::initializer_list<CButtonST*> buttons);

// The installed fonts, previewed at height 19 in their own faces.
void InitFontCombo(CFontPreviewCombo& combo);
// Selects the face when the combo holds it (case ignored); gives the face the combo shows then,
// its first font for a face that is not installed.
std::string SelectFace(CFontPreviewCombo& combo, const std::string& face);
void FillSizeCombo(CComboBox& combo, const char* const* sizes, int count);
// The size the user typed (CBN_EDITCHANGE) or picked (CBN_SELCHANGE).
std::string SizeComboText(CComboBox& combo, UINT code);

// The text group of the text and balloon dialogs: the text box, font, size and colour, the six
// alignment and style buttons, vertical writing, smoothing and the opacity slider.
struct ObjectTextControls {
    enum : int {
        kTextId = 1083,
        kFontId = 1092,
        kSizeId = 1095,
        kLeftId = 1096,
        kCentreId = 1097,
        kRightId = 1098,
        kBoldId = 1099,
        kItalicId = 1100,
        kUnderlineId = 1101,
        kColourId = 1094,
        kVerticalId = 1255,
        kAntiAliasId = 1332,
        kOpacityId = 1253,
        kGroupId = 1925,
    };
    CButton group, vertical, antiAlias;
    CRichEditCtrl text;
    CFontPreviewCombo font;
    CComboBox size;
    CColourButton colour;
    CButtonST left, centre, right, bold, italic, underline;
    CStatic opacityLabel;
    CSliderCtrl opacity;

    // In a group box at the top of the dialog; the text box is textWidth wide.
    void Create(CWnd* dialog, const ObjectDlgLayout& at, int textWidth, UINT opacityLabelId);
    // Fills the controls (not the slider); the face becomes the one the font combo shows.
    void Show(const std::string& shownText, std::string& face, int height, const char* const* sizes, int sizeCount,
              COLORREF textColour, int alignment, int style, bool isVertical, bool isAntiAliased);
    // Only the button of the alignment checked.
    void ShowAlignment(int alignment);
    int ReadStyle() { return ReadStyleButtons({&bold, &italic, &underline}); }
    // The group's, the opacity label's and the two checks' language texts.
    void SetTexts();
};
