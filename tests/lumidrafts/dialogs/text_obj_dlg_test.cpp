/*
 * Runs the text dialog on CSV records and checks its edits, limits, enabled controls and stored
 * defaults. A test makes a record, drives the controls from a hook inside DoModal and then reads
 * back the dialog's values or its outgoing record. The default options are shared between runs, so
 * tests that depend on them set them first. With a canvas the selected object follows each edit
 * and is put back on closing, whereas the dialog's record keeps the edits. Menu and message box
 * hooks answer the popups that would otherwise wait for a user.
 */
#include "lumidrafts/dialogs/text_obj_dlg.h"

#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/platform/font_families.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"

#include "support/temp_dir.h"
#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/dialogs/object_dlg_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// DejaVu Sans, 28 high, green, not anchored (anchor 0), no outline or shadow.
const char* const kRecord = "Hello,DejaVu Sans,28,0,0,7451452,0,1,255,1,0,0,0,0,0,2,8421504,0,0,0,3,3,128,0,0.000000";

class TextDlgWindow : public ObjectDlgWindowTest {};

// The values of a record as the dialog reads them.
TextProperties Read(const std::string& record) {
    std::vector<std::string> fields;
    ParseCsvLine(record, fields);
    TextProperties p;
    p.FromFields(fields);
    return p;
}

// Needs a selection that is not empty and whose first object is a text; neither the access nor the
// cast is checked.
CTextObj* TextOf(TestCanvas& canvas) { return static_cast<CTextObj*>(canvas.GetSelection().front()); }

TEST_F(TextDlgWindow, ANewTextReadsTheDefaultsAndOkStoresTheEdits) {
    CPhoObjOptions* options = CPhoObjOptions::GetInstance(true);
    options->textFaceName = "DejaVu Sans";
    options->textText = "Default";
    for (int button : {IDOK, IDCANCEL}) {
        // The OK pass writes its edits to the options, so the values must be put back before the
        // Cancel pass can show that it stores nothing.
        options->textFontHeight = 28;
        options->textStyle = options->textAlign = 0;
        CTextDlg dialog("", nullptr, 0, 0);
        EXPECT_TRUE(dialog.IsNewObject());
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_EQ(Text(d, CTextDlg::kTextId), "Default");
            EXPECT_EQ(Text(d, CTextDlg::kFontId), "DejaVu Sans");
            EXPECT_EQ(Text(d, CTextDlg::kSizeId), "28");
            Type(d, CTextDlg::kTextId, "Line one\r\nLine two");
            Type(d, CTextDlg::kSizeId, "72");
            Click(d, CTextDlg::kBoldId);
            Click(d, CTextDlg::kUnderlineId);
            Click(d, CTextDlg::kRightId);
            Colour(d, CTextDlg::kColourId).EndSelection(true, RGB(200, 10, 20));
            return button;
        });
        EXPECT_EQ(dialog.DoModal(), button);
        // The record carries the edits after Cancel too; what Cancel prevents is the change to the
        // options. The line break typed as CR LF comes out as a single LF.
        const TextProperties out = Read(dialog.GetObjectData());
        EXPECT_EQ(out.text, "Line one\nLine two");
        EXPECT_EQ(out.fontHeight, 72);
        // Style is a set of bits: bold adds 1 and underline adds 4, which gives 5. Italic, used in
        // the next test, is 2.
        EXPECT_EQ(out.style, 1 | 4);
        EXPECT_EQ(out.alignment, 2);
        EXPECT_EQ(out.color, RGB(200, 10, 20));
        // Only OK keeps the values for the next new text.
        EXPECT_EQ(options->textFontHeight, button == IDOK ? 72 : 28) << button;
        EXPECT_EQ(options->textText, button == IDOK ? "Line one\nLine two" : "Default") << button;
        options->textText = "Default";
        // The same green as in kRecord: 60 + 179 * 256 + 113 * 65536 = 7451452.
        options->textColor = RGB(60, 179, 113);
    }
}

TEST_F(TextDlgWindow, EditsShowOnTheObjectAndCloseRestoresIt) {
    for (int button : {IDOK, IDCANCEL}) {
        ObjectCanvas canvas;
        auto* text = new CTextObj(kRecord, nullptr);
        canvas.AddSelected(text);
        // Taken from the object rather than from kRecord, since the object's full record has more
        // fields than that constant.
        const std::string before = text->GetData();
        CTextDlg dialog(before, &canvas, 0, 0);
        EXPECT_FALSE(dialog.IsNewObject());
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_EQ(Text(d, CTextDlg::kTextId), "Hello");
            Type(d, CTextDlg::kTextId, "Changed");
            // Checked inside the hook because the object is restored as soon as the dialog closes.
            EXPECT_EQ(TextOf(canvas)->GetTextProperties().text, "Changed") << "the object follows at once";
            Colour(d, CTextDlg::kColourId).EndSelection(true, RGB(255, 0, 0));
            EXPECT_EQ(TextOf(canvas)->GetTextProperties().color, RGB(255, 0, 0));
            Click(d, CTextDlg::kItalicId);
            EXPECT_EQ(TextOf(canvas)->GetTextProperties().style, 2);
            return button;
        });
        EXPECT_EQ(dialog.DoModal(), button);
        // The object is back as it was, for the caller to record the change from there.
        EXPECT_EQ(text->GetData(), before) << button;
        // The record out is the object's full record with the live changes.
        std::vector<std::string> fields;
        ParseCsvLine(dialog.GetObjectData(), fields);
        // A full record goes in, so a full one must come out, including the fields that the dialog
        // does not edit.
        EXPECT_EQ(fields.size(), size_t(CTextObj::kRecordFields));
        const TextProperties out = Read(dialog.GetObjectData());
        EXPECT_EQ(out.text, "Changed");
        EXPECT_EQ(out.color, RGB(255, 0, 0));
        EXPECT_TRUE(dialog.IsChanged());
    }
}

TEST_F(TextDlgWindow, UnchangedRecordIsNoChange) {
    CTextDlg dialog(kRecord, nullptr, 0, 0);
    AfxSetDialogTestHook([](CDialog&) { return IDOK; });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Compared as text, so reading and writing must agree to the character, down to the six
    // decimals of the last field. Any difference in format would make an untouched object count as
    // changed.
    EXPECT_EQ(dialog.GetObjectData(), kRecord);
    EXPECT_FALSE(dialog.IsChanged());
}

TEST_F(TextDlgWindow, OutlineAndShadowEnableTheirControls) {
    const std::vector<int> outlineIds = {CTextDlg::kOutlineWidthId,  CTextDlg::kOutlineWidthSpinId,
                                         CTextDlg::kOutlineColourId, CTextDlg::kOutlineWidthLabelId,
                                         CTextDlg::kFillBothId,      CTextDlg::kFillOutlineId,
                                         CTextDlg::kFillHollowId};
    const std::vector<int> shadowIds = {CTextDlg::kShadowColourId, CTextDlg::kShadowXId,     CTextDlg::kShadowYId,
                                        CTextDlg::kShadowXSpinId,  CTextDlg::kShadowYSpinId, CTextDlg::kShadowOpacityId,
                                        CTextDlg::kShadowXLabelId, CTextDlg::kShadowYLabelId};
    const std::vector<int> blurIds = {CTextDlg::kBlurId, CTextDlg::kBlurSpinId, CTextDlg::kBlurLabelId};
    // The first two flags are the state in the record, the last three the state expected after the
    // optional click. Blur needs a shadow without an outline: starting with the shadow alone, a
    // click on the outline check leaves the shadow controls on but turns blur off.
    struct Case {
        bool outline, shadow;
        int click;  // the check clicked after the dialog opened, 0 for none
        bool outlineOn, shadowOn, blurOn;
    } cases[] = {
        {false, false, 0, false, false, false},
        {true, false, 0, true, false, false},
        {false, true, 0, false, true, true},
        // Both on: the blur is not drawn, its controls are off.
        {true, true, 0, true, true, false},
        {false, true, CTextDlg::kOutlineId, true, true, false},
        {true, true, CTextDlg::kOutlineId, false, true, true},
        {true, false, CTextDlg::kShadowId, true, true, false},
        {true, true, CTextDlg::kShadowId, true, false, false},
    };
    for (const Case& c : cases) {
        TextProperties p = Read(kRecord);
        p.outline = c.outline;
        p.shadow = c.shadow;
        // A value that is not zero, so that the check after closing can tell a kept blur from a
        // cleared one.
        p.shadowBlur = 4;
        std::vector<std::string> fields;
        p.ToFields(fields);
        CTextDlg dialog(JoinCsvLine(fields), nullptr, 0, 0);
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_EQ(Check(d, CTextDlg::kOutlineId), c.outline);
            EXPECT_EQ(Check(d, CTextDlg::kShadowId), c.shadow);
            // The two checks are read before the click, because the click would change one of
            // them.
            if (c.click != 0) Click(d, c.click);
            for (int id : outlineIds) EXPECT_EQ(Enabled(d, id), c.outlineOn) << id;
            for (int id : shadowIds) EXPECT_EQ(Enabled(d, id), c.shadowOn) << id;
            for (int id : blurIds) EXPECT_EQ(Enabled(d, id), c.blurOn) << id;
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetValues().shadowBlur, 4) << "the blur stays in the record";
    }
}

TEST_F(TextDlgWindow, TypedValuesAreBoundedAndOnlyTypedTextIsRead) {
    CTextDlg dialog(kRecord, nullptr, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& text = static_cast<CTextDlg&>(d);
        struct Size {
            const char* typed;
            int height;
        } sizes[] = {{"2000", 28}, {"0", 28}, {"abc", 28}, {"72", 72}, {"1024", 1024}, {"1025", 1024}, {"1", 1}};
        // The rows share one dialog and their order counts, as a refused entry leaves the last
        // accepted height. 2000, 0 and abc all leave the opening 28; 1025 leaves the 1024 of the
        // row before it rather than being cut down to it.
        for (const Size& s : sizes) {
            Type(d, CTextDlg::kSizeId, s.typed);
            EXPECT_EQ(text.GetValues().fontHeight, s.height) << s.typed;
        }
        // The record has neither outline nor shadow, so both are switched on before their controls
        // are used.
        Click(d, CTextDlg::kOutlineId);
        Click(d, CTextDlg::kShadowId);
        // Unlike the font size, these fields are cut to the nearest limit: the outline width to 1
        // to 36, the shadow offsets to -20 to 20. The member pointer lets one loop check different
        // properties.
        struct Bounded {
            int id;
            const char* typed;
            int TextProperties::*field;
            int value;
        } bounded[] = {
            {CTextDlg::kOutlineWidthId, "50", &TextProperties::outlineWidth, 36},
            {CTextDlg::kOutlineWidthId, "0", &TextProperties::outlineWidth, 1},
            {CTextDlg::kShadowXId, "-25", &TextProperties::shadowX, -20},
            {CTextDlg::kShadowYId, "21", &TextProperties::shadowY, 20},
            {CTextDlg::kShadowYId, "-7", &TextProperties::shadowY, -7},
        };
        for (const Bounded& b : bounded) {
            Type(d, b.id, b.typed);
            EXPECT_EQ(text.GetValues().*b.field, b.value) << b.typed;
            EXPECT_EQ(Text(d, b.id), b.typed) << "the edit keeps what was typed";
        }
        // Blur is available when the shadow is on and the outline is off, so the outline has to go
        // before typing. 9 is cut to 5.
        Click(d, CTextDlg::kOutlineId);
        Type(d, CTextDlg::kBlurId, "9");
        EXPECT_EQ(text.GetValues().shadowBlur, 5);
        // Text set while another control has the focus is not read back.
        d.GetDlgItem(CTextDlg::kOutlineId)->SetFocus();
        SetWindowTextString(d.GetDlgItem(CTextDlg::kShadowXId), "12");
        // Still the -20 that the typed -25 was cut to, so the 12 set by code was ignored.
        EXPECT_EQ(text.GetValues().shadowX, -20);
        return IDCANCEL;
    });
    dialog.DoModal();
}

TEST_F(TextDlgWindow, OkRefusesBlankTextAndStays) {
    std::vector<std::string> messages;
    // Collects the messages and answers OK at once, so that the refusal does not block the test.
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    CPhoObjOptions::GetInstance(true)->textText = "Kept";
    CTextDlg dialog(kRecord, nullptr, 0, 0);
    bool stayed = false;
    AfxSetDialogTestHook([&](CDialog& d) {
        // Spaces, a tab and line breaks alone count as no text.
        Type(d, CTextDlg::kTextId, "  \r\n\t\r\n ");
        d.OnOK();
        // Being able to read the edit shows that the dialog is still open after OnOK. Either form
        // of line break is accepted, since the control may return its own.
        stayed = Text(d, CTextDlg::kTextId) == "  \n\t\n " || Text(d, CTextDlg::kTextId) == "  \r\n\t\r\n ";
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Please enter some text.");
    EXPECT_EQ(CPhoObjOptions::GetInstance(true)->textText, "Kept") << "nothing stored";

    // A height below 1 can come only from a record.
    TextProperties p = Read(kRecord);
    // Typing 0 would be ignored and leave the old height, so the value is put into the record to
    // reach this check.
    p.fontHeight = 0;
    std::vector<std::string> fields;
    p.ToFields(fields);
    CTextDlg low(JoinCsvLine(fields), nullptr, 0, 0);
    AfxSetDialogTestHook([](CDialog&) { return IDOK; });
    // The hook asked for OK, but the refused height keeps OK from succeeding and the run ends as a
    // cancel.
    EXPECT_EQ(low.DoModal(), IDCANCEL);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "The font size must be 1 or more.");
    // The hook refers to the local message list and must go before that list does.
    AfxSetMessageBoxTestHook(nullptr);
}

TEST_F(TextDlgWindow, AFaceThatIsNotInstalledBecomesTheFirstFont) {
    const std::vector<std::string> fonts = AfxListOutlineFontFamilies();
    // Checked first because front() on an empty list is undefined.
    ASSERT_FALSE(fonts.empty());
    TextProperties p = Read(kRecord);
    p.faceName = "No Such Face Here";
    std::vector<std::string> fields;
    p.ToFields(fields);
    CTextDlg dialog(JoinCsvLine(fields), nullptr, 0, 0);
    std::string shown;
    AfxSetDialogTestHook([&](CDialog& d) {
        shown = Text(d, CTextDlg::kFontId);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, fonts.front());
    // The replacement is more than a display matter: after OK it is in the outgoing record and in
    // the defaults for new text, although an existing record was being edited.
    EXPECT_EQ(Read(dialog.GetObjectData()).faceName, fonts.front());
    EXPECT_EQ(CPhoObjOptions::GetInstance(true)->textFaceName, fonts.front());
}

TEST_F(TextDlgWindow, ExifTagGoesAfterTheSelection) {
    int count = 0;
    const ExifTagEntry* entries = GetExifTagEntries(&count);
    ASSERT_EQ(count, 37);
    for (int i = 0; i < count; ++i) {
        // Positions run from 1 without gaps, so an entry's position is its index plus one.
        // Positions 11, 27 and 34 have no code and so no tag to insert.
        EXPECT_EQ(entries[i].position, i + 1);
        EXPECT_EQ(entries[i].code == nullptr, i + 1 == 11 || i + 1 == 27 || i + 1 == 34) << i;
    }
    struct Case {
        int command;
        const char* text;
    } cases[] = {{1, "abc[D]def"}, {37, "abc[N2]def"}, {20, "abc[FL]def"}, {0, "abcdef"}};
    // The hook returns the command as the menu choice, where 0 means that the menu was closed
    // without one. Commands match the positions in the table: 1 gives [D] and 37 gives [N2].
    for (const Case& c : cases) {
        std::vector<std::string> menuTexts;
        AfxSetMenuTestHook([&](HMENU) { return UINT(c.command); });
        CTextDlg dialog(kRecord, nullptr, 0, 0);
        AfxSetDialogTestHook([&](CDialog& d) {
            Type(d, CTextDlg::kTextId, "abcdef");
            auto* edit = static_cast<CRichEditCtrl*>(d.GetDlgItem(CTextDlg::kTextId));
            // Selects "abc", so a tag that replaced the selection would be told apart from one
            // placed behind it.
            edit->SetSel(0, 3);
            Click(d, CTextDlg::kExifId);
            EXPECT_EQ(Text(d, CTextDlg::kTextId), c.text);
            // After an insertion nothing is selected; a dismissed menu leaves "abc" selected.
            EXPECT_EQ(edit->GetSelText(), c.command ? "" : "abc");
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetValues().text, c.text);
    }
    AfxSetMenuTestHook(nullptr);
}

TEST_F(TextDlgWindow, PlacementMovesAFreeObjectAtOnce) {
    ObjectCanvas canvas;
    auto* text = new CTextObj(kRecord, nullptr);
    canvas.AddSelected(text);
    // Moves the object to a known corner and keeps its size. This must come before the dialog is
    // built, as the record passed to it is taken from the object.
    text->SetRect(CRect(CPoint(40, 30), text->GetRect().Size()));
    const CSize size = text->GetRect().Size();
    const CSize output = canvas.GetOutputSize();
    CTextDlg dialog(text->GetData(), &canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        // X and Y show where the object stands from the top-left anchor.
        EXPECT_EQ(Text(d, CTextDlg::kAnchorXId), "40");
        EXPECT_EQ(Text(d, CTextDlg::kAnchorYId), "30");
        auto* combo = static_cast<CComboBox*>(d.GetDlgItem(CTextDlg::kAnchorId));
        EXPECT_EQ(combo->GetCount(), 9);
        // The last of the nine anchors is the bottom-right corner. The offsets start again at 0
        // and the object jumps into that corner: an object 100 wide on an output 400 wide gets its
        // left edge at 300.
        Choose(d, CTextDlg::kAnchorId, 8);
        EXPECT_EQ(Text(d, CTextDlg::kAnchorXId), "0");
        EXPECT_EQ(Text(d, CTextDlg::kAnchorYId), "0");
        EXPECT_EQ(text->GetRect(), CRect(CPoint(output.cx - size.cx, output.cy - size.cy), size));
        // Offsets count to the right from the anchored place, so -10 moves the object left, from
        // 300 to 290 in the same example.
        Type(d, CTextDlg::kAnchorXId, "-10");
        EXPECT_EQ(text->GetRect().left, output.cx - size.cx - 10);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The captured record holds the move; the object itself is back where it was.
    std::vector<std::string> fields;
    ParseCsvLine(dialog.GetObjectData(), fields);
    ASSERT_EQ(fields.size(), size_t(CTextObj::kRecordFields));
    // The first 25 fields, 0 to 24, are those that kRecord also has; the field after them holds
    // the left edge.
    EXPECT_EQ(std::atoi(fields[25].c_str()), output.cx - size.cx - 10);
    EXPECT_EQ(text->GetRect().TopLeft(), CPoint(40, 30));
}

}  // namespace
