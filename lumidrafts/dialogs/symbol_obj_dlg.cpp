/*
 * Finds the installed symbol fonts, draws their glyphs as small bitmaps and runs the dialog that
 * edits one symbol object through them. Fontconfig supplies families and files, FreeType tells
 * which codes have glyphs, and GDI+ paints the outlines. In the dialog, m_values holds the state
 * being edited: handlers change it, then UpdatePreview turns it into a record for the canvas.
 * Notifications count only while m_open is set, from early in OnInitDialog until OnDestroy.
 * Selecting a font merely refills the glyph list; the face and code change when a glyph is picked.
 */
#include "lumidrafts/dialogs/symbol_obj_dlg.h"

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/object_dlg_parts.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/font_families.h"
#include "lumidrafts/platform/imaging/gdiplus.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <memory>

// ---- the symbol fonts

namespace {

// A face matches when it begins with one of these, so "Animal" also covers "Animals 1". The names
// in kNames must match in full, including case.
const char* const kNamePrefixes[] = {"Win Pets", "Animal", "Meroitic", "Mini Pics"};
const char* const kNames[] = {"Ann",
                              "BOTAROSA1",
                              "Cheq",
                              "DANCEMAN",
                              "DinosoType",
                              "HolidayPi BT",
                              "Lunchboxdingbats",
                              "Mr Robo Funk",
                              "OldDreadfulNo7 BT",
                              "PopticsOneExtras",
                              "PopticsTwoExtras",
                              "PopticsThreeExtras",
                              kFallbackSymbolFace};

// Index selects the face inside a file that holds several, such as a font collection; it stays 0
// when fontconfig reports none.
struct FontFile {
    std::string path;
    int index = 0;
};

// The first font file of each outline family, by family name.
std::map<std::string, FontFile> OutlineFamilies() {
    std::map<std::string, FontFile> families;
    // The pattern keeps only scalable outline fonts, and the object set limits the answer to the
    // three properties read below.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        // A font without a family or a file cannot be listed or opened, so it is passed over. Only
        // the first family name of a font is read.
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch ||
            FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        // The strings belong to the font set and end with it, so they are copied here, before
        // FcFontSetDestroy. Emplace leaves an existing key alone, which is what keeps the first
        // file of a family and drops its later styles.
        families.emplace(reinterpret_cast<const char*>(family), FontFile{reinterpret_cast<const char*>(file), index});
    }
    if (set != nullptr) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return families;
}

// Owns the FreeType library for one scope. A failed start leaves library null, which Face accepts
// and turns into a null face.
struct FreeType {
    FT_Library library = nullptr;
    FreeType() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FreeType() {
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

// Owns one open face, null when the library or the file could not be opened, so users test face
// first. It must be destroyed before its FreeType, because closing the library releases its faces
// too; declaring it after the library in the same or an inner scope ensures that. A copy would
// close the handle twice.
struct Face {
    FT_Face face = nullptr;
    Face(FT_Library library, const FontFile& file) {
        if (library == nullptr || FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) face = nullptr;
    }
    ~Face() {
        if (face != nullptr) FT_Done_Face(face);
    }
};

bool HasSymbolCharmap(FT_Face face) {
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) return true;
    return false;
}

// As the symbol object finds its glyph: Unicode first, then the face's other charmaps, a symbol
// charmap also at 0xF000 and up.
bool HasGlyph(FT_Face face, FT_ULong code) {
    // Glyph index 0 means the charmap has no such character. Symbol fonts often keep their glyphs
    // in the private range, so code 0x41 is also tried as 0xF041. The charmap tried last stays
    // selected on the face.
    for (int i = 0; i < face->num_charmaps; ++i) {
        if (FT_Set_Charmap(face, face->charmaps[i]) != 0) continue;
        if (FT_Get_Char_Index(face, code) != 0) return true;
        if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL && FT_Get_Char_Index(face, 0xF000 | code) != 0)
            return true;
    }
    return false;
}

}  // namespace

bool IsNamedSymbolFace(const std::string& face) {
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    for (const char* prefix : kNamePrefixes)
        if (face.rfind(prefix, 0) == 0) return true;
    return std::find(std::begin(kNames), std::end(kNames), face) != std::end(kNames);
}

bool IsListedSymbolFont(const std::string& face, DWORD fontType, bool symbolCharset) {
    if (face.empty() || face[0] == '@') return false;
    // A raster or device flag rules the face out even when the TrueType flag is set beside it.
    if ((fontType & (RASTER_FONTTYPE | DEVICE_FONTTYPE)) != 0 || (fontType & TRUETYPE_FONTTYPE) == 0) return false;
    return symbolCharset || IsNamedSymbolFace(face);
}

std::vector<std::string> ListSymbolFonts() {
    std::vector<std::string> names;
    FreeType freeType;
    for (const auto& [family, file] : OutlineFamilies()) {
        bool symbol = false;
        // The font file is opened only when its charmaps can decide the result. A face known by
        // name is listed anyway and a vertical one is refused anyway, so both skip the cost.
        if (!IsNamedSymbolFace(family) && family[0] != '@') {
            Face face(freeType.library, file);
            symbol = face.face != nullptr && HasSymbolCharmap(face.face);
        }
        // OutlineFamilies returned outline fonts only, so the TrueType flag is passed as a
        // constant. The map's key order gives the sorted names.
        if (IsListedSymbolFont(family, TRUETYPE_FONTTYPE, symbol)) names.push_back(family);
    }
    return names;
}

bool GetSymbolCodeRange(const std::string& faceName, int& first, int& last) {
    const auto families = OutlineFamilies();
    const auto found = families.find(faceName);
    if (found == families.end()) return false;
    FreeType freeType;
    Face face(freeType.library, found->second);
    if (face.face == nullptr) return false;
    // The value -1 marks that no glyph has been found yet. With glyphs at 33, 65 and 126 the
    // result is first 33 and last 126; codes between them may have no glyph, so callers must still
    // test each one. When no code matches, first is left at -1 and last is not written.
    first = -1;
    for (int code = 0; code < 256; ++code) {
        if (!HasGlyph(face.face, FT_ULong(code))) continue;
        if (first < 0) first = code;
        last = code;
    }
    return first >= 0;
}

bool RenderSymbolGlyph(const std::string& face, int code, int size, BitmapEx& out) {
    Gdiplus::GraphicsPath path(Gdiplus::FillModeWinding);
    // The outline is taken at the measuring size and scaled afterwards, so the requested pixel
    // size does not affect how the path is built.
    if (!CSymbolObj::BuildGlyphPath(face, code, CSymbolObj::kMeasureEmSize, 0, 0, &path)) return false;
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 1.0f);
    Gdiplus::RectF bounds;
    // Measuring with a pen one unit wide leaves a thin margin round the outline, which helps keep
    // smoothed edges inside the square.
    path.GetBounds(&bounds, nullptr, &pen);
    const float epsilon = 1.1920929e-7f;
    // Written as negated comparisons so that a NaN extent is refused along with an empty one. This
    // also keeps the divisions below from dividing by zero, and out is still untouched at this
    // point.
    if (!(bounds.Width > epsilon) || !(bounds.Height > epsilon)) return false;
    // The smaller ratio makes both sides fit. For size 28 and bounds 14 wide by 56 high, s is
    // min(0.5, 2) = 0.5; the glyph becomes 7 by 28 and is shifted right by (28 - 7) / 2 = 10.5 and
    // down by 0.
    const float s = std::min(float(size) / bounds.Height, float(size) / bounds.Width);
    Gdiplus::Matrix matrix;
    // Append order applies the steps as written: move the bounds to the origin, scale, then
    // centre. The last shift is in final pixels, so it has to follow the scaling.
    matrix.Translate(-bounds.X, -bounds.Y, Gdiplus::MatrixOrderAppend);
    matrix.Scale(s, s, Gdiplus::MatrixOrderAppend);
    matrix.Translate((float(size) - bounds.Width * s) / 2, (float(size) - bounds.Height * s) / 2,
                     Gdiplus::MatrixOrderAppend);
    path.Transform(&matrix);
    out.CreateAndFill(size, size, 0xFFFFFFFF);
    Gdiplus::Graphics graphics(out.GetGdiplusBitmap(true));
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush black{Gdiplus::Color(0xFF000000)};
    graphics.FillPath(&black, &path);
    return true;
}

// ---- the dialog

CSymbolDlg::CSymbolDlg(const std::string& record, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CDialog(IDD, parent), m_record(record), m_canvas(canvas), m_x(x), m_y(y) {
    SetDialogUnitsSize(307, 307);
    std::vector<std::string> fields;
    // A record that parses is edited as it is. Otherwise the object counts as new, which also
    // decides in OnDestroy whether the canvas gets m_record back.
    if (ParseCsvLine(record, fields) && m_values.FromFields(fields)) return;
    m_newObject = true;
    fields.clear();
    ParseCsvLine(MakeNewSymbolRecord(), fields);
    m_values.FromFields(fields);
}

CSymbolDlg::~CSymbolDlg() = default;

std::string CSymbolDlg::BuildRecord() const {
    std::vector<std::string> fields;
    m_values.ToFields(fields);
    return JoinCsvLine(fields);
}

std::string CSymbolDlg::GetObjectData() const { return BuildRecord(); }

// Compares against the record passed in, as text, so a different spelling of the same values also
// counts as a change.
bool CSymbolDlg::IsChanged() const { return GetObjectData() != m_record; }

void CSymbolDlg::CreateControls() {
    ObjectDlgLayout at(CSize(307, 307));
    const DWORD child = WS_VISIBLE | WS_TABSTOP;
    const DWORD radio = DWORD(BS_AUTORADIOBUTTON) | child;
    m_fonts.Create(LVS_LIST | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | child,
                   at(7, 7, 110, 266), this, kFontListId);
    m_glyphs.Create(LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | child, at(122, 7, 178, 182), this,
                    kGlyphListId);
    m_colour.Create("", child, at(122, 194, 28, 13), this, kColourId);
    m_opacityLabel.Create("", WS_VISIBLE, at(156, 196, 40, 9), this, kOpacityLabelId);
    m_opacity.Create(DWORD(TBS_HORZ) | TBS_NOTICKS | child, at(198, 192, 102, 16), this, kOpacityId);
    m_outlineGroup.Create("", DWORD(BS_GROUPBOX) | WS_VISIBLE, at(122, 210, 178, 74), this, kOutlineGroupId);
    m_outline.Create("", DWORD(BS_AUTOCHECKBOX) | child, at(128, 221, 48, 12), this, kOutlineId);
    m_outlineColour.Create("", child, at(178, 220, 28, 13), this, kOutlineColourId);
    m_outlineWidthLabel.Create("", WS_VISIBLE, at(210, 222, 52, 9), this, kOutlineWidthLabelId);
    m_outlineWidth.Create(DWORD(ES_NUMBER) | child, at(262, 220, 26, 13), this, kOutlineWidthId);
    m_outlineWidthSpin.Create(DWORD(UDS_SETBUDDYINT) | UDS_ARROWKEYS | WS_VISIBLE, at(288, 220, 10, 13), this,
                              kOutlineWidthSpinId);
    m_fillOutline.Create("", radio, at(128, 237, 160, 12), this, kFillOutlineId);
    m_fillBoth.Create("", radio, at(128, 251, 160, 12), this, kFillBothId);
    m_fillHollow.Create("", radio, at(128, 265, 160, 12), this, kFillHollowId);
    // Joined as one group so that checking one fill choice clears the other two.
    JoinRadioGroup({&m_fillOutline, &m_fillBoth, &m_fillHollow});
    CreateOkCancelButtons(this, at.Size(), m_ok, m_cancel);
}

// The list row and the index in m_fontNames must stay equal, since a selected row is used directly
// as an index; both therefore grow together at the end.
void CSymbolDlg::AddFontName(const std::string& face) {
    m_fonts.InsertItem(m_fonts.GetItemCount(), face.c_str());
    m_fontNames.push_back(face);
}

BOOL CSymbolDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The slider first: a range set on it repaints it, and each paint reads its position.
    m_opacity.SetRange(64, 255);
    m_opacity.SetPos(m_values.alpha);
    // From here on notifications take effect. The slider already holds the record's opacity, so a
    // repaint that reads it back does not replace the value with the slider's initial position.
    m_open = true;
    for (const std::string& face : ListSymbolFonts()) AddFontName(face);
    const auto font = std::find(m_fontNames.begin(), m_fontNames.end(), m_values.faceName);
    // When the record's font is not installed, nothing is selected and both lists wait for the
    // user, while m_values keeps the face and code.
    if (font != m_fontNames.end()) {
        const int index = int(font - m_fontNames.begin());
        // Selecting the font shows its glyphs; the record's face and code stay until one is picked.
        const SymbolProperties kept = m_values;
        m_fonts.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_fonts.EnsureVisible(index, FALSE);
        // The selection normally fills the glyph list through OnNotify, which sets m_shownFont;
        // this call covers the case where it did not, without drawing all glyphs twice.
        if (m_shownFont != index) FillGlyphList();
        m_values.faceName = kept.faceName;
        m_values.code = kept.code;
        const auto glyph = std::find(m_glyphCodes.begin(), m_glyphCodes.end(), m_values.code);
        if (glyph != m_glyphCodes.end()) {
            const int item = int(glyph - m_glyphCodes.begin());
            m_glyphs.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_glyphs.EnsureVisible(item, FALSE);
            m_glyphs.SetFocus();
        }
    }
    m_colour.SetColour(m_values.color);
    m_outline.SetCheck(m_values.outline ? BST_CHECKED : BST_UNCHECKED);
    m_outlineWidthSpin.SetBuddy(&m_outlineWidth);
    m_outlineWidthSpin.SetRange32(1, 36);
    m_outlineWidthSpin.SetPos32(m_values.outlineWidth);
    SetWindowInt(&m_outlineWidth, m_values.outlineWidth);
    m_outlineColour.SetColour(m_values.outlineColor);
    m_fillOutline.SetCheck(m_values.fillType == 0 ? BST_CHECKED : BST_UNCHECKED);
    m_fillBoth.SetCheck(m_values.fillType == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_fillHollow.SetCheck(m_values.fillType == 2 ? BST_CHECKED : BST_UNCHECKED);
    EnableOutline();

    SetWindowTextString(this, LangText("object.symbol"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_opacityLabel, LangText("opacity"));
    SetWindowTextString(&m_outlineGroup, LangText("text.outline"));
    SetWindowTextString(&m_outline, LangText("apply"));
    SetWindowTextString(&m_outlineWidthLabel, LangText("text.thickness") + " (1-36)");
    SetWindowTextString(&m_fillBoth, LangText("text.outlineplustext"));
    SetWindowTextString(&m_fillOutline, LangText("text.outlineonly"));
    SetWindowTextString(&m_fillHollow, LangText("text.outlineminustext"));
    MoveWindowInsideMonitor(this, m_x, m_y);
    // The framework sets no focus of its own.
    return FALSE;
}

void CSymbolDlg::EnableOutline() {
    for (CWnd* w : std::initializer_list<CWnd*>{&m_outlineWidthLabel, &m_outlineWidth, &m_outlineWidthSpin,
                                                &m_outlineColour, &m_fillOutline, &m_fillBoth, &m_fillHollow})
        w->EnableWindow(m_values.outline);
}

void CSymbolDlg::FillGlyphList() {
    // The codes are cleared before the rows, so a notification sent while rows are deleted finds
    // no code at its index and OnNotify ignores it.
    m_glyphCodes.clear();
    m_glyphs.DeleteAllItems();
    m_shownFont = m_fonts.GetNextItem(-1, LVNI_SELECTED);
    if (m_shownFont < 0 || m_shownFont >= int(m_fontNames.size())) {
        m_shownFont = -1;
        return;
    }
    const std::string& face = m_fontNames[size_t(m_shownFont)];
    m_firstCode = 0;
    // A last code below the first stands for an empty range. A font without glyphs in 0-255 leaves
    // the list empty but still counts as the shown font.
    m_lastCode = -1;
    if (!GetSymbolCodeRange(face, m_firstCode, m_lastCode)) return;
    // The image list is made once and only resized after.
    if (m_images.GetSafeHandle() == nullptr) {
        m_images.Create(kGlyphSize, kGlyphSize, ILC_COLOR24, 0, 1);
        m_glyphs.SetImageList(&m_images, LVSIL_NORMAL);
    }
    // Room for the whole range is reserved, the most that can be needed. Codes that draw nothing
    // are skipped, so some images at the end may stay unused.
    m_images.SetImageCount(UINT(m_lastCode - m_firstCode + 1));
    for (int code = m_firstCode; code <= m_lastCode; ++code) {
        BitmapEx image;
        if (!RenderSymbolGlyph(face, code, kGlyphSize, image)) continue;
        // Row, image and m_glyphCodes entry share the index n, which counts drawn glyphs and not
        // codes. If 33 and 35 draw but 34 does not, row 1 is code 35.
        const int n = int(m_glyphCodes.size());
        CBitmap bitmap;
        // The bitmap object takes over the handle and frees it at the end of each pass; the image
        // list keeps its own copy of the pixels.
        bitmap.Attach(image.CreateHBITMAP());
        m_images.Replace(n, &bitmap, nullptr);
        m_glyphs.InsertItem(n, face.c_str(), n);
        m_glyphCodes.push_back(code);
    }
}

void CSymbolDlg::UpdatePreview() {
    if (!m_open) return;
    m_values.alpha = m_opacity.GetPos();
    // Writing the text raises EN_CHANGE, which can lead back here through OnCommand, and the
    // comparison ends that loop. Typing 50 sets the width to 36 and rewrites the box; the nested
    // call then finds "36" on both sides and writes nothing.
    if (GetWindowString(&m_outlineWidth) != IntToString(m_values.outlineWidth))
        SetWindowInt(&m_outlineWidth, m_values.outlineWidth);
    if (m_canvas != nullptr) m_canvas->SetSelectedObjectData(CPhoObj::kSymbol, BuildRecord());
}

LRESULT CSymbolDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // For this message lParam carries the control id of the colour button. Confirming the colour
    // already in use does not touch the canvas.
    if (message == CPN_SELENDOK && (int(lParam) == kColourId || int(lParam) == kOutlineColourId)) {
        auto* button = static_cast<CColourButton*>(GetDlgItem(int(lParam)));
        COLORREF& target = int(lParam) == kColourId ? m_values.color : m_values.outlineColor;
        if (button != nullptr && button->GetColour() != target) {
            target = button->GetColour();
            UpdatePreview();
        }
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

BOOL CSymbolDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && m_open) {
        const int id = int(header->idFrom);
        if (header->code == LVN_ITEMCHANGED && (id == kFontListId || id == kGlyphListId)) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
            // An item becomes selected and focused.
            if ((change->uNewState & both) == both && (change->uOldState & both) != both && change->iItem >= 0) {
                if (id == kFontListId) {
                    FillGlyphList();
                } else if (change->iItem < int(m_glyphCodes.size()) && m_shownFont >= 0) {
                    m_values.code = m_glyphCodes[size_t(change->iItem)];
                    m_values.faceName = m_fontNames[size_t(m_shownFont)];
                    UpdatePreview();
                }
            }
        }
        // Custom draw comes with each repaint, so the preview follows the thumb while it is
        // dragged; the released capture covers the end of the drag.
        if (id == kOpacityId && (header->code == NM_RELEASEDCAPTURE || header->code == NM_CUSTOMDRAW)) UpdatePreview();
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CSymbolDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (m_open && code == BN_CLICKED && id == kOutlineId) {
        m_values.outline = m_outline.GetCheck() == BST_CHECKED;
        EnableOutline();
        UpdatePreview();
    } else if (m_open && code == BN_CLICKED && (id == kFillOutlineId || id == kFillBothId || id == kFillHollowId)) {
        m_values.fillType = id == kFillOutlineId ? 0 : id == kFillBothId ? 1 : 2;
        UpdatePreview();
    } else if (m_open && code == EN_CHANGE && id == kOutlineWidthId && EditHasFocus(&m_outlineWidth)) {
        m_values.outlineWidth = ClampInt(GetWindowInt(&m_outlineWidth), 1, 36);
        UpdatePreview();
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSymbolDlg::OnOK() {
    SaveDefaults();
    CDialog::OnOK();
}

void CSymbolDlg::SaveDefaults() {
    CPhoObjOptions* o = CPhoObjOptions::GetInstance(true);
    if (o == nullptr) return;
    o->symbolFaceName = m_values.faceName;
    o->symbolChar = m_values.code;
    o->symbolColor = m_values.color;
    o->symbolAlpha = m_values.alpha;
    o->symbolOutlineOn = m_values.outline;
    o->symbolOutlineWidth = m_values.outlineWidth;
    o->symbolOutlineColor = m_values.outlineColor;
    o->symbolFillType = m_values.fillType;
}

// An edited object goes back to its state from before the dialog; nothing is captured.
void CSymbolDlg::OnDestroy() {
    // The edited values remain in m_values, so GetObjectData and IsChanged still answer with them
    // after the window is gone. A new symbol has no earlier state to return to.
    if (m_canvas != nullptr && !m_newObject) m_canvas->SetSelectedObjectData(CPhoObj::kSymbol, m_record);
    // Cleared before the base class runs, so that late notifications from the controls no longer
    // reach the canvas.
    m_open = false;
    CDialog::OnDestroy();
}
