/*
 * Runs the tab's insert commands and its property command with the menus and modal dialogs
 * answered by hooks instead of a user. A test first sets the menu answer and the dialog handler,
 * then calls the command on the tab, and last compares the logged dialog classes, the canvas
 * objects, the selection and the history. A handler stays in force until the next one replaces it,
 * and the dialog log keeps growing, so the loops clear it before each case. Objects stay on the
 * canvas from one case to the next within a test, which the expected counts allow for.
 */
#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/canvas/balloon_obj.h"
#include "lumidrafts/canvas/box_obj.h"
#include "lumidrafts/canvas/rtf_obj.h"
#include "lumidrafts/canvas/symbol_obj.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/dialogs/balloon_obj_dlg.h"
#include "lumidrafts/dialogs/box_obj_dlg.h"
#include "lumidrafts/dialogs/clipart_obj_dlg.h"
#include "lumidrafts/dialogs/rtf_obj_dlg.h"
#include "lumidrafts/dialogs/symbol_obj_dlg.h"
#include "lumidrafts/dialogs/text_obj_dlg.h"
#include "lumidrafts/platform/clipboard.h"

#include "tests/lumidrafts/editor/single_photo_objects_fixture.h"

namespace {

using namespace single_ids;

// A drawn kind that has no property dialog.
class TestLineObj : public TestBoxObj {
public:
    TestLineObj() : TestBoxObj(CRect(5, 5, 50, 50)) {}
    int GetType() const override { return kLine; }
};

class EditorTabInsertsTest : public EditorTabObjectsTest {
protected:
    // The add-photos dialog shows the folder and the user picks its first file.
    static int PickFirstFile(CDialog& d, const std::filesystem::path& where) {
        // The reference cast throws std::bad_cast when another dialog turns up, so a wrong dialog
        // cannot pass as this one.
        auto& add = dynamic_cast<CPhotoAddDlg&>(d);
        // The single place is the root, which lies above the temporary folder selected next.
        add.GetTree().SetPlaces({{"File System", "/"}});
        add.GetTree().SelectFolder(where.string());
        // An empty folder answers with Cancel instead of selecting a row that does not exist; the
        // caller then misses the added object.
        if (add.GetModel().GetCount() < 1) return IDCANCEL;
        add.GetList().AddToSelection(0);
        return IDOK;
    }
};

TEST_F(EditorTabInsertsTest, APictureFileOpensItsPropertiesUnlessItIsOneOfTheProgramsIcons) {
    // The fixture makes icon/cartoon but no pictures folder, so this one has to exist before the
    // file is saved into it.
    std::filesystem::create_directories(folder / "pictures");
    WritePhoto("pictures/flower.png", 50, 40);
    WritePhoto("icon/cartoon/cat.png", 30, 30);
    options->photoAddMsDefaultOn = false;  // the program's own add-photos dialog
    AnswerMenus(kPictureSourcePhoto);
    // Both cases add a picture; they differ in whether the properties dialog follows the choice of
    // the file.
    struct Case {
        const char* name;
        std::filesystem::path where;
        std::vector<std::string> dialogs;
    } cases[] = {
        {"own picture", folder / "pictures", {NameOf(typeid(CPhotoAddDlg)), NameOf(typeid(CPictureDlg))}},
        {"icon", folder / "icon" / "cartoon", {NameOf(typeid(CPhotoAddDlg))}},
    };
    size_t count = 0;
    for (const Case& c : cases) {
        dialogs.clear();
        AnswerDialogs([&](CDialog& d) {
            if (dynamic_cast<CPhotoAddDlg*>(&d) != nullptr) return PickFirstFile(d, c.where);
            // The properties dialog is cancelled and the object count must rise all the same:
            // Cancel there keeps the picture. The int conversion gives both returns one type, as
            // the deduced return type of a lambda requires.
            return int(IDCANCEL);
        });
        tab.OnInsertPicture();
        EXPECT_EQ(dialogs, c.dialogs) << c.name;
        // The count goes to 1 in the first case and to 2 in the second, as the first picture
        // stays.
        ASSERT_EQ(ObjectCount(), ++count) << c.name;
        CPhoObj* added = Canvas().GetObjects().back();
        EXPECT_EQ(added->GetType(), CPhoObj::kPicture) << c.name;
        EXPECT_EQ(Canvas().GetSelection(), std::vector<CPhoObj*>{added}) << c.name;
        EXPECT_EQ(Canvas().GetMode(), kModeObject) << c.name;
        EXPECT_EQ(Canvas().GetState().opCode, 84) << c.name;
    }

    // The source menu dismissed, or the dialog cancelled: nothing added.
    AnswerMenus(0);
    tab.OnInsertPicture();
    AnswerMenus(kPictureSourcePhoto);
    AnswerDialogs([](CDialog&) { return IDCANCEL; });
    tab.OnInsertPicture();
    EXPECT_EQ(ObjectCount(), count);
}

TEST_F(EditorTabInsertsTest, AClipboardImageBecomesAPictureAndItsPropertiesOpen) {
    BitmapEx image;
    ASSERT_TRUE(image.CreateAndFill(64, 48, 0xFFC03020));
    ASSERT_TRUE(image.CopyToClipboard(&tab));
    AnswerMenus(kPictureSourceClipboard);
    AnswerDialogs([](CDialog&) { return IDCANCEL; });
    tab.OnInsertPicture();
    // The clipboard outlives the test, so it is emptied before the first assertion that could end
    // the test early.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    EXPECT_EQ(dialogs, std::vector<std::string>{NameOf(typeid(CPictureDlg))});
    ASSERT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(Canvas().GetObjects()[0]->GetType(), CPhoObj::kPicture);
    // The picture keeps the pixel size of the image and is not fitted to the 400 x 300 photo.
    EXPECT_EQ(Canvas().GetObjects()[0]->GetRect().Size(), CSize(64, 48));
    EXPECT_EQ(Canvas().GetState().opCode, 84);
}

TEST_F(EditorTabInsertsTest, ClipArtIsAddedOnlyForExactlyOneChosenPicture) {
    WritePhoto("icon/cartoon/a.png", 30, 30);
    WritePhoto("icon/cartoon/b.png", 30, 30);
    // The case that adds an object comes last: the two before it must leave the canvas empty, and
    // the checks after the loop look at its object.
    struct Case {
        const char* name;
        std::vector<int> chosen;
        int button;
        size_t objects;
    } cases[] = {
        {"two chosen", {0, 1}, IDOK, 0},
        {"cancelled", {0}, IDCANCEL, 0},
        {"one chosen", {1}, IDOK, 1},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        AnswerDialogs([&](CDialog& d) {
            auto& picker = dynamic_cast<CClipartAddDlg&>(d);
            EXPECT_EQ(picker.GetModel().GetBackground(), RGB(196, 196, 196));
            // The item remembered from the last run may be selected already.
            picker.GetListCtrl().SelectOnly(c.chosen.front());
            for (size_t i = 1; i < c.chosen.size(); ++i) picker.GetListCtrl().AddToSelection(c.chosen[i]);
            return c.button;
        });
        tab.OnInsertClipArt();
        EXPECT_EQ(dialogs, std::vector<std::string>{NameOf(typeid(CClipartAddDlg))}) << "no properties: " << c.name;
        EXPECT_EQ(ObjectCount(), c.objects) << c.name;
    }
    EXPECT_EQ(Canvas().GetObjects()[0]->GetType(), CPhoObj::kPicture);
    // With one object on the canvas, equal lists mean that the new picture is the selected one.
    EXPECT_EQ(Canvas().GetSelection(), Canvas().GetObjects());
    EXPECT_EQ(Canvas().GetMode(), kModeObject);
}

TEST_F(EditorTabInsertsTest, ASymbolIsShownWhileItsDialogIsOpenAndCancelRemovesIt) {
    const int steps = HistoryCount();
    size_t pendingShown = 0;
    AnswerDialogs([&](CDialog&) {
        // Read while the dialog is still open: the symbol is then selected on the canvas, though
        // Cancel must later leave no object and no history step.
        pendingShown = Canvas().GetSelection().size();
        return IDCANCEL;
    });
    tab.OnInsertSymbol();
    EXPECT_EQ(dialogs, std::vector<std::string>{NameOf(typeid(CSymbolDlg))});
    EXPECT_EQ(pendingShown, 1u);
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_TRUE(Canvas().GetSelection().empty());
    EXPECT_EQ(HistoryCount(), steps);

    AnswerDialogs([](CDialog&) { return IDOK; });
    tab.OnInsertSymbol();
    ASSERT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(Canvas().GetObjects()[0]->GetType(), CPhoObj::kSymbol);
    EXPECT_EQ(Canvas().GetState().opCode, 84);
    // The count from the start of the test still serves here, because the cancelled run recorded
    // nothing.
    EXPECT_EQ(HistoryCount(), steps + 1);
}

TEST_F(EditorTabInsertsTest, ThePropertyCommandOpensTheDialogOfTheSelectedKind) {
    BitmapEx image;
    ASSERT_TRUE(image.CreateAndFill(40, 30, 0xFF3060C0));
    ASSERT_TRUE(Canvas().AddPictureObject(image, nullptr));
    // New objects go to the end of the list, so the last one is picked up right after each insert.
    CPhoObj* picture = Canvas().GetObjects().back();
    Canvas().AddTextObject(MakeNewTextRecord(false));
    CPhoObj* text = Canvas().GetObjects().back();
    Canvas().AddRichTextObject(MakeNewRtfRecord());
    CPhoObj* rich = Canvas().GetObjects().back();
    // A balloon takes two calls, the begin and then the add with a balloon record; the case table
    // checks that the result reports itself as a balloon and not as a text.
    Canvas().BeginBalloonObject(MakeNewBalloonRecord());
    Canvas().AddTextObject(MakeNewBalloonRecord());
    CPhoObj* balloon = Canvas().GetObjects().back();
    Canvas().AddSymbolObject(MakeNewSymbolRecord());
    CPhoObj* symbol = Canvas().GetObjects().back();
    Canvas().AddObject(new CBoxObj(CRect(20, 20, 80, 70), 0.0f, 0, RGB(0, 0, 255), 2, 0, 255, true, 0, false, 10, 5));
    CPhoObj* box = Canvas().GetObjects().back();
    Canvas().AddObject(new TestLineObj());
    CPhoObj* line = Canvas().GetObjects().back();
    ASSERT_EQ(ObjectCount(), 7u);

    struct Case {
        CPhoObj* object;
        int kind;
        std::string dialog;  // empty: none opens
        // OK without a change: the dialogs that give out only the properties always report a
        // changed record, which is applied as a step.
        int steps;
    } cases[] = {
        {picture, CPhoObj::kPicture, NameOf(typeid(CPictureDlg)), 0},
        {text, CPhoObj::kText, NameOf(typeid(CTextDlg)), 0},
        {rich, CPhoObj::kRichText, NameOf(typeid(CRichEditDlg)), 1},
        {balloon, CPhoObj::kBalloon, NameOf(typeid(CBalloonDlg)), 1},
        {symbol, CPhoObj::kSymbol, NameOf(typeid(CSymbolDlg)), 1},
        {box, CPhoObj::kBox, NameOf(typeid(CBoxDlg)), 0},
        {line, CPhoObj::kLine, "", 0},
    };
    AnswerDialogs([](CDialog&) { return IDOK; });
    for (const Case& c : cases) {
        // With false the object replaces the selection; with true, as further down, it joins it.
        ASSERT_TRUE(Canvas().SelectObject(c.object, false));
        ASSERT_EQ(c.object->GetType(), c.kind);
        dialogs.clear();
        const int steps = HistoryCount();
        tab.OnObjectProperties();
        // A kind without a dialog must compare with an empty list. A list holding one empty name
        // would have size 1 and never match.
        EXPECT_EQ(dialogs, c.dialog.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.dialog})
            << c.kind;
        EXPECT_EQ(HistoryCount(), steps + c.steps) << c.kind;
        // Editing properties must change the object in place, so the count stays at the seven
        // added above.
        EXPECT_EQ(ObjectCount(), 7u) << c.kind;
    }

    // Two selected: nothing opens.
    ASSERT_TRUE(Canvas().SelectObject(picture, false));
    ASSERT_TRUE(Canvas().SelectObject(box, true));
    dialogs.clear();
    tab.OnObjectProperties();
    EXPECT_TRUE(dialogs.empty());

    // A change confirmed with OK is applied as one step; Cancel changes nothing.
    ASSERT_TRUE(Canvas().SelectObject(box, false));
    // The object's data as a string serves as a snapshot, so any property written into it shows up
    // as a difference.
    const std::string before = box->GetData();
    // The same check box is clicked in both runs, so the button pressed is all that differs
    // between them.
    AnswerDialogs([](CDialog& d) {
        Click(d, CBoxDlg::kFilledId);
        return IDCANCEL;
    });
    tab.OnObjectProperties();
    EXPECT_EQ(box->GetData(), before);
    AnswerDialogs([](CDialog& d) {
        Click(d, CBoxDlg::kFilledId);
        return IDOK;
    });
    // Read after the cancelled run, so that the one step expected below belongs to OK alone.
    const int steps = HistoryCount();
    tab.OnObjectProperties();
    EXPECT_NE(box->GetData(), before);
    EXPECT_EQ(HistoryCount(), steps + 1);
    // A property change leaves operation code 94, where the inserts above leave 84.
    EXPECT_EQ(Canvas().GetState().opCode, 94);
}

}  // namespace
