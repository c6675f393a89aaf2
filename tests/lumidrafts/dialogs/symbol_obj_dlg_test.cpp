/*
 * Checks which fonts count as symbol fonts, how their glyphs are measured and drawn, and how the
 * symbol dialog edits a record with them. The fixture adds a folder of small test fonts to
 * fontconfig, so the expected faces and codes are known. Dialog tests pass in a CSV record, act
 * inside a hook while DoModal runs, then parse the record that comes out. Where a canvas object is
 * given, edits must show on it during the run and be undone on it afterwards, while the dialog's
 * own record keeps them.
 */
#include "lumidrafts/dialogs/symbol_obj_dlg.h"

#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/font_families.h"

#include "tests/lumidrafts/dialogs/object_dlg_fixture.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The fixture faces: "Mini Pics Fixture" (Unicode charmap, listed by name), "Fixture Dingbats"
// (a symbol charmap beside a Unicode one), "Fixture Letters" (Unicode, not a symbol font) and "@Mini Pics Fixture"
// (vertical). Each has a space at 32 and shapes at 33-40.
// The application fonts go again after each test.
class SymbolDlgWindow : public ObjectDlgWindowTest {
protected:
    // The base fixture is set up first and torn down last. The null configuration means
    // fontconfig's current one, so the added faces are visible to the whole process until TearDown
    // clears them.
    void SetUp() override {
        ObjectDlgWindowTest::SetUp();
        FcInit();
        FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(SYMBOL_FONTS_DIR));
    }
    void TearDown() override {
        FcConfigAppFontClear(nullptr);
        ObjectDlgWindowTest::TearDown();
    }
};

bool Listed(const std::vector<std::string>& names, const std::string& face) {
    return std::find(names.begin(), names.end(), face) != names.end();
}

// Builds a record through the same ToFields and CSV join that the product code uses, so the tests
// do not depend on the order of the fields. The fixed colour, opacity and width differ from one
// another, which makes a mixed-up field show.
std::string Record(int code, const std::string& face, bool outline = false, int fillType = 0) {
    SymbolProperties p;
    p.code = code;
    p.faceName = face;
    p.color = RGB(10, 20, 30);
    p.alpha = 200;
    p.outline = outline;
    p.outlineWidth = 4;
    p.fillType = fillType;
    std::vector<std::string> fields;
    p.ToFields(fields);
    return JoinCsvLine(fields);
}

// Sets the selected and focused bits together, as a click on the item would. The item is a
// zero-based position in the list, not a character code. The cast is unchecked, so the id must
// belong to a list control.
void Pick(CDialog& d, int listId, int item) {
    auto* list = static_cast<CListCtrl*>(d.GetDlgItem(listId));
    list->SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

TEST(SymbolFontListing, TheRuleOnNamesTypesAndCharacterSets) {
    struct Case {
        const char* face;
        DWORD type;
        bool symbolSet, listed;
    } cases[] = {
        {"Mini Pics Lil Critters", TRUETYPE_FONTTYPE, false, true},  // named, whatever its set
        {"Animal Tracks", TRUETYPE_FONTTYPE, false, true},
        {"Cheq", TRUETYPE_FONTTYPE, false, true},
        {"cheq", TRUETYPE_FONTTYPE, false, false},  // names are matched with their case
        {"Cheque", TRUETYPE_FONTTYPE, false, false},
        {"Some Dingbats", TRUETYPE_FONTTYPE, true, true},
        {"Some Letters", TRUETYPE_FONTTYPE, false, false},
        {"@Mini Pics Lil Critters", TRUETYPE_FONTTYPE, false, false},  // vertical faces never
        {"@Some Dingbats", TRUETYPE_FONTTYPE, true, false},
        {"Some Dingbats", RASTER_FONTTYPE, true, false},
        {"Some Dingbats", TRUETYPE_FONTTYPE | DEVICE_FONTTYPE, true, false},
        {kFallbackSymbolFace, TRUETYPE_FONTTYPE, false, true},
    };
    // A face passes either by its name or by its symbol character set, but a leading @ or a type
    // other than plain TrueType rules it out. "Some Dingbats" shows it: listed as TrueType,
    // refused as raster and refused again once the device bit is added.
    for (const Case& c : cases) EXPECT_EQ(IsListedSymbolFont(c.face, c.type, c.symbolSet), c.listed) << c.face;
}

TEST_F(SymbolDlgWindow, TheFixtureFolderListsItsSymbolFaces) {
    const std::vector<std::string> names = ListSymbolFonts();
    EXPECT_TRUE(Listed(names, "Mini Pics Fixture"));
    EXPECT_TRUE(Listed(names, "Fixture Dingbats"));
    EXPECT_FALSE(Listed(names, "Fixture Letters"));
    EXPECT_FALSE(Listed(names, "@Mini Pics Fixture"));
    EXPECT_FALSE(Listed(names, "DejaVu Sans"));
    // The dialog test below uses a position in such a list as the item to pick, so a stable order
    // matters.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    int first = 0, last = 0;
    // The range runs from the first to the last code and includes the space at 32, although that
    // code draws nothing. A face that is not found gives false.
    ASSERT_TRUE(GetSymbolCodeRange("Fixture Dingbats", first, last));
    EXPECT_EQ(first, 32);
    EXPECT_EQ(last, 40);
    EXPECT_FALSE(GetSymbolCodeRange("No Such Face Here", first, last));

    // A glyph fills the square centred; a space has no outline and draws nothing.
    BitmapEx image;
    ASSERT_TRUE(RenderSymbolGlyph("Fixture Dingbats", 33, 28, image));
    EXPECT_EQ(image.GetWidth(), 28);
    // The mask drops the alpha byte, so this looks at the colour alone.
    EXPECT_EQ(image.GetPixelArgb(14, 14) & 0xFFFFFF, 0u) << "the square is filled black";
    EXPECT_FALSE(RenderSymbolGlyph("Fixture Dingbats", 32, 28, image));
}

TEST_F(SymbolDlgWindow, GlyphsOfTheRecordsFontAreShownAndPickingOneChangesTheObject) {
    // Cancel first: only OK stores the defaults.
    for (int button : {IDCANCEL, IDOK}) {
        ObjectCanvas canvas;
        auto* symbol = new CSymbolObj(Record(34, "Fixture Dingbats"));
        canvas.AddSelected(symbol);
        // Full data of the object before the dialog touches it; the same string is the dialog's
        // input and the reference for the restore check.
        const std::string before = symbol->GetData();
        CSymbolDlg dialog(before, &canvas, 0, 0);
        EXPECT_FALSE(dialog.IsNewObject());
        AfxSetDialogTestHook([&](CDialog& d) -> int {
            auto& s = static_cast<CSymbolDlg&>(d);
            const std::vector<std::string>& names = s.GetFontNames();
            EXPECT_TRUE(Listed(names, "Mini Pics Fixture"));
            EXPECT_FALSE(Listed(names, "@Mini Pics Fixture"));
            // A shown font of -1 would become a huge index below, so the run ends here instead. A
            // fatal assertion cannot be used, since it returns nothing and this hook must return a
            // button.
            if (s.GetShownFont() < 0) {
                ADD_FAILURE() << "the record's font is not shown";
                return IDCANCEL;
            }
            EXPECT_EQ(names[size_t(s.GetShownFont())], "Fixture Dingbats");
            // The space at 32 has no item.
            EXPECT_EQ(s.GetGlyphCodes(), (std::vector<int>{33, 34, 35, 36, 37, 38, 39, 40}));
            auto* glyphs = static_cast<CListCtrl*>(d.GetDlgItem(CSymbolDlg::kGlyphListId));
            EXPECT_EQ(glyphs->GetItemCount(), 8);
            // Code 34 is the second item because the list starts at 33.
            EXPECT_EQ(glyphs->GetNextItem(-1, LVNI_SELECTED), 1) << "the record's glyph is selected";
            // There is one image more than there are items, so the image count must not be taken
            // for the number of glyphs.
            EXPECT_EQ(glyphs->GetImageList(LVSIL_NORMAL)->GetImageCount(), 9);

            // Another font alone changes nothing; a glyph of it does.
            const int minipics = int(std::find(names.begin(), names.end(), "Mini Pics Fixture") - names.begin());
            // The position in the name vector serves as the list item, which holds as long as the
            // font list is filled in the same order.
            Pick(d, CSymbolDlg::kFontListId, minipics);
            EXPECT_EQ(s.GetValues().faceName, "Fixture Dingbats");
            EXPECT_EQ(s.GetValues().code, 34);
            EXPECT_EQ(symbol->GetProperties().faceName, "Fixture Dingbats");
            // Item 3 is code 36, counting from 33. Face and code change together at this point, so
            // the record never pairs the new font with the old glyph's code.
            Pick(d, CSymbolDlg::kGlyphListId, 3);
            EXPECT_EQ(s.GetValues().faceName, "Mini Pics Fixture");
            EXPECT_EQ(s.GetValues().code, 36);
            EXPECT_EQ(symbol->GetProperties().faceName, "Mini Pics Fixture") << "the object follows at once";
            EXPECT_EQ(symbol->GetProperties().code, 36);
            Colour(d, CSymbolDlg::kColourId).EndSelection(true, RGB(255, 0, 0));
            EXPECT_EQ(symbol->GetProperties().color, RGB(255, 0, 0));
            return button;
        });
        EXPECT_EQ(dialog.DoModal(), button);
        // Holds for OK as well: the dialog undoes its live edits and hands the change over in its
        // record alone.
        EXPECT_EQ(symbol->GetData(), before) << "the object is back as it was";
        SymbolProperties out;
        std::vector<std::string> fields;
        // The edits are in this record even after Cancel, so a caller must go by the result of
        // DoModal before using it.
        ParseCsvLine(dialog.GetObjectData(), fields);
        ASSERT_EQ(fields.size(), size_t(CSymbolObj::kPropertyFields));
        out.FromFields(fields);
        EXPECT_EQ(out.faceName, "Mini Pics Fixture");
        EXPECT_EQ(out.code, 36);
        EXPECT_EQ(out.color, RGB(255, 0, 0));
        EXPECT_EQ(out.alpha, 200) << "the slider gave back the opacity it was set to";
        // The record given was the object's full one: OK always counts as a change.
        EXPECT_TRUE(dialog.IsChanged());
        EXPECT_EQ(CPhoObjOptions::GetInstance(true)->symbolFaceName,
                  button == IDOK ? "Mini Pics Fixture" : kFallbackSymbolFace);
    }
}

// With no matching font there is no selection and no glyph, and OK must not put some other face in
// place of the record's. The null canvas shows that the dialog also runs without an object to
// update.
TEST_F(SymbolDlgWindow, AFaceThatIsNotListedKeepsTheRecord) {
    CSymbolDlg dialog(Record(65, "Fixture Letters"), nullptr, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& s = static_cast<CSymbolDlg&>(d);
        EXPECT_EQ(s.GetShownFont(), -1);
        EXPECT_TRUE(s.GetGlyphCodes().empty());
        EXPECT_EQ(static_cast<CListCtrl*>(d.GetDlgItem(CSymbolDlg::kFontListId))->GetNextItem(-1, LVNI_SELECTED), -1);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetValues().faceName, "Fixture Letters");
    EXPECT_EQ(dialog.GetValues().code, 65);
}

TEST_F(SymbolDlgWindow, OutlineControlsFollowTheCheckAndTheWidthIsBounded) {
    const std::vector<int> outlineIds = {CSymbolDlg::kOutlineWidthId,  CSymbolDlg::kOutlineWidthSpinId,
                                         CSymbolDlg::kOutlineColourId, CSymbolDlg::kOutlineWidthLabelId,
                                         CSymbolDlg::kFillOutlineId,   CSymbolDlg::kFillBothId,
                                         CSymbolDlg::kFillHollowId};
    // Pairs each fill type with its radio button: 0 outline, 1 both, 2 hollow. The button is
    // checked even when the outline is off and the group is disabled.
    struct Case {
        bool outline;
        int fillType, checkedRadio;
    } cases[] = {{false, 0, CSymbolDlg::kFillOutlineId},
                 {true, 1, CSymbolDlg::kFillBothId},
                 {true, 2, CSymbolDlg::kFillHollowId}};
    for (const Case& c : cases) {
        CSymbolDlg dialog(Record(33, "Fixture Dingbats", c.outline, c.fillType), nullptr, 0, 0);
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& s = static_cast<CSymbolDlg&>(d);
            EXPECT_TRUE(Check(d, c.checkedRadio));
            for (int id : outlineIds) EXPECT_EQ(Enabled(d, id), c.outline) << id;
            // One click reverses the outline, so the first case turns the controls on and the
            // other two turn them off.
            Click(d, CSymbolDlg::kOutlineId);
            for (int id : outlineIds) EXPECT_EQ(Enabled(d, id), !c.outline) << id;
            EXPECT_EQ(s.GetValues().outline, !c.outline);
            // Typing makes sense where the click has just enabled the width edit, which is the
            // first case. 50 is cut to 36, and here the edit is rewritten to match.
            if (!c.outline) {
                Type(d, CSymbolDlg::kOutlineWidthId, "50");
                EXPECT_EQ(s.GetValues().outlineWidth, 36);
                EXPECT_EQ(Text(d, CSymbolDlg::kOutlineWidthId), "36") << "the edit shows the bounded width";
                Click(d, CSymbolDlg::kFillHollowId);
                EXPECT_EQ(s.GetValues().fillType, 2);
            }
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
}

TEST_F(SymbolDlgWindow, ANewSymbolStartsFromTheDefaults) {
    CPhoObjOptions* options = CPhoObjOptions::GetInstance(true);
    options->symbolFaceName = "Fixture Dingbats";
    options->symbolChar = 40;
    // An empty record marks a new object, so the values come from the stored defaults.
    CSymbolDlg dialog("", nullptr, 0, 0);
    EXPECT_TRUE(dialog.IsNewObject());
    std::string caption;
    AfxSetDialogTestHook([&](CDialog& d) {
        // The caption is copied while the window exists, because it is compared after DoModal has
        // returned.
        caption = GetWindowString(&d);
        auto& s = static_cast<CSymbolDlg&>(d);
        EXPECT_EQ(s.GetValues().code, 40);
        // Code 40 is item 7, counting from 33.
        EXPECT_EQ(static_cast<CListCtrl*>(d.GetDlgItem(CSymbolDlg::kGlyphListId))->GetNextItem(-1, LVNI_SELECTED), 7);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, "Symbol");
}

}  // namespace
