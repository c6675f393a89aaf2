/*
 * Checks the editor tab's filter, brightness, zoom and file menus in two ways. The plain tests
 * call static builders that give a menu as a flat list of rows, in which begin and end rows
 * enclose a sub-menu, and compare ids, labels and order without a window. The window tests load a
 * photo into a tab, run a command directly or through a menu hook that returns its id, and then
 * look at the operation code, the history count, the image and the focus. Labels are compared with
 * the language table, so the ids tie the two halves together.
 */
#include "tests/lumidrafts/editor/single_photo_tab_fixture.h"

#include "lumidrafts/common/langs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace single_ids;
namespace fs = std::filesystem;

// Adds nothing to its base; it gives these tests a suite name of their own.
class EditorTabMenusWindowTest : public EditorTabPageWindowTest {};

std::string Text(const std::string& key) { return CLangs::GetInstance(true)->GetText(key); }

using Rows = CSinglePhotoDlg::MenuRows;
using Row = CSinglePhotoDlg::MenuRow;

// Separators and sub-menu bounds are passed over even if their id matches. The result points into
// the given rows, so they must outlive it; it is null when no item has the id.
const Row* FindItem(const Rows& rows, int id) {
    for (const Row& r : rows) {
        if (r.kind == Row::kItem && r.id == id) return &r;
    }
    return nullptr;
}

// The rows of the sub-menu that holds the item, from its start to its end.
Rows SubMenuOf(const Rows& rows, int id) {
    // From the item the search goes back to the nearest begin row and on to the nearest end row.
    // Nesting is not counted, so the item must lie in a sub-menu that holds no other. Both bounds
    // belong to the result: a sub-menu with one item gives 3 rows.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != Row::kItem || rows[i].id != id) continue;
        size_t begin = i;
        while (begin > 0 && rows[begin].kind != Row::kBegin) --begin;
        size_t end = i;
        while (end < rows.size() && rows[end].kind != Row::kEnd) ++end;
        // The end of an iterator range is exclusive, hence the 1 added to take in the end row.
        return Rows(rows.begin() + long(begin), rows.begin() + long(end) + 1);
    }
    return {};
}

// Every label of the rows has its text in the language table.
void ExpectAllTextsKnown(const Rows& rows) {
    // A key missing from the table is recognised by the mark in the text that the lookup gives
    // back, so no list of valid texts is needed here.
    for (const Row& r : rows) EXPECT_EQ(r.text.find("-unknown>"), std::string::npos) << r.id << " " << r.text;
}

TEST(EditorMenuTexts, EveryMenuLabelHasItsText) {
    // One scratch file and one texture are passed in so that the rows built from files are checked
    // as well.
    ExpectAllTextsKnown(CSinglePhotoDlg::FilterMenuRows({"/s/a.png"}, {"b.png"}));
    ExpectAllTextsKnown(CSinglePhotoDlg::BrightMenuRows());
    for (const char* key : {"editor.currentfolder", "editor.editfolder", "wallpaper.query"})
        EXPECT_EQ(Text(key).find("-unknown>"), std::string::npos) << key;
}

TEST(EditorFilterMenu, TheRecordsGiveTheItemsWithTheirTemplateLabels) {
    const Rows rows = CSinglePhotoDlg::FilterMenuRows({}, {});
    int depth = 0;
    std::set<int> ids;
    for (const Row& r : rows) {
        // The depth rises by 1 at a begin row and falls by 1 at an end row. It may not drop below
        // 0 on the way, which would be an end without a begin, and must be back at 0 after the
        // last row.
        depth += r.kind == Row::kBegin ? 1 : r.kind == Row::kEnd ? -1 : 0;
        ASSERT_GE(depth, 0);
        if (r.kind != Row::kItem) continue;
        EXPECT_TRUE(r.enabled && !r.checked) << r.id;
        // A menu hands back nothing but the id, so two items sharing one could not be told apart.
        // The insert reports false for an id already in the set.
        EXPECT_TRUE(ids.insert(r.id).second) << "twice: " << r.id;
    }
    EXPECT_EQ(depth, 0);
    // 92 records: 67 items, 22 separators and sub-menu bounds, and the three file-based sub-menus
    // with their fixed items (the vignetting dialog and ten presets, the old-photo dialog, the
    // texture folder).
    EXPECT_EQ(ids.size(), 67u + 11u + 1u + 1u);
    ASSERT_EQ(rows.front().kind, Row::kBegin);
    EXPECT_EQ(rows.front().text, Text("filter.film"));

    // The table covers the label forms: a name with a shortcut after a tab, a name joined to a
    // strength, a strength alone, and the numbered presets, where id 300 reads #1 and id 309 reads
    // #10.
    struct Case {
        int id;
        std::string label;
    } cases[] = {
        {13, Text("filter.film") + "\tCtrl-F"},
        {14, Text("filter.filmcinema") + " - " + Text("filter.low")},
        {31, Text("filter.filmagfa") + " - " + Text("filter.high")},
        {69, Text("filter.boxleftside") + " - " + Text("filter.high")},
        {74, Text("vignetting.title")},
        {300, "#1"},
        {309, "#10"},
        {72, Text("filter.old")},
        {76, Text("editor.explorertexture")},
        {43, Text("filter.monochromeengraving")},
        {5, Text("filter.high")},
    };
    for (const Case& c : cases) {
        const Row* item = FindItem(rows, c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->text, c.label) << c.id;
    }
    // Without files: the texture sub-menu holds only its folder item, the old-photo one its
    // dialog item and the separator.
    const Rows texture = SubMenuOf(rows, 76);
    // The begin row, item 76 and the end row.
    ASSERT_EQ(texture.size(), 3u);
    EXPECT_EQ(texture[0].text, Text("filter.texture"));
    const Rows old = SubMenuOf(rows, 72);
    // The bounds count here too: begin, item 72, separator, end.
    ASSERT_EQ(old.size(), 4u);
    EXPECT_EQ(old[2].kind, Row::kSeparator);
}

TEST(EditorFilterMenu, FoundFilesFillTheOldPhotoAndTextureSubMenus) {
    // Scratch files come as full paths and are shown without folder and extension; textures come
    // as bare names and are shown unchanged.
    const Rows rows = CSinglePhotoDlg::FilterMenuRows({"/x/scratch/dust.png", "/x/scratch/Lines.PNG"}, {"a.PNG"});
    const Rows old = SubMenuOf(rows, 72);
    ASSERT_EQ(old.size(), 6u);
    // Ids follow the order of the list, from 200 for the first scratch file, and the files stand
    // after the separator.
    EXPECT_EQ(old[3].id, 200);
    EXPECT_EQ(old[3].text, "dust");
    EXPECT_EQ(old[4].id, 201);
    EXPECT_EQ(old[4].text, "Lines");
    const Rows texture = SubMenuOf(rows, 400);
    // Begin, texture 400, separator, item 76, end: here the files stand before the fixed item, the
    // other way round from the old-photo sub-menu.
    ASSERT_EQ(texture.size(), 5u);
    EXPECT_EQ(texture[1].text, "a.PNG");
    EXPECT_EQ(texture[2].kind, Row::kSeparator);
    EXPECT_EQ(texture[3].id, 76);
}

TEST(EditorFilterMenu, TheTextureScanTakesOnlyImageFiles) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / FormatString("editor-textures-%d", int(getpid()));
    // A directory with an image extension, which the scan has to leave out.
    fs::create_directories(folder / "inner.png");
    // Only the last extension decides, in any letter case, so old.bmp.bak is no image. The files
    // hold a single letter, which shows that the content is not looked at.
    for (const char* name : {"Paper.PNG", "notes.txt", "canvas.JpEg", "grain.gif", "noext", "old.bmp.bak"})
        std::ofstream(folder / name) << "x";
    std::vector<std::string> found = CSinglePhotoDlg::ListPaperTextures(folder.string());
    // Sorted because a directory listing has no fixed order; capitals sort before small letters,
    // which puts Paper.PNG first.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Paper.PNG", "canvas.JpEg", "grain.gif"}));
    // A folder that does not exist gives an empty list and no exception.
    EXPECT_TRUE(CSinglePhotoDlg::ListPaperTextures((folder / "missing").string()).empty());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

TEST(EditorBrightMenu, TonePresetsAndDesaturationFollowTheirIds) {
    // The preset rows fit one pattern with n = id - 5: the mode is 4 - n / 6, the strength 20 * (n
    // % 3 + 1), and the gray mask is on when n % 6 is 3 or more. For id 15, n is 10, which gives
    // mode 3, strength 40 and the mask on. Ids 4 and 23 lie just outside the range.
    struct Case {
        int id;
        bool preset;
        int mode, strength;
        bool grayMask;
    } cases[] = {
        {4, false, 0, 0, false}, {5, true, 4, 20, false},  {7, true, 4, 60, false}, {8, true, 4, 20, true},
        {10, true, 4, 60, true}, {11, true, 3, 20, false}, {15, true, 3, 40, true}, {19, true, 2, 60, false},
        {22, true, 2, 60, true}, {23, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        CSinglePhotoDlg::TonePreset tone;
        ASSERT_EQ(CSinglePhotoDlg::TonePresetFor(c.id, tone), c.preset) << c.id;
        // For an id that is no preset only the false result counts; the tone is not read.
        if (!c.preset) continue;
        EXPECT_EQ(tone.mode, c.mode) << c.id;
        EXPECT_EQ(tone.strength, c.strength) << c.id;
        EXPECT_EQ(tone.grayMask, c.grayMask) << c.id;
    }
    // Each id from 23 to 32 takes away another 20, so id 25 gives -20 * 3 = -60; the neighbours 22
    // and 33 give 0.
    EXPECT_EQ(CSinglePhotoDlg::DesaturationFor(23), -20);
    EXPECT_EQ(CSinglePhotoDlg::DesaturationFor(25), -60);
    EXPECT_EQ(CSinglePhotoDlg::DesaturationFor(32), -200);
    EXPECT_EQ(CSinglePhotoDlg::DesaturationFor(22), 0);
    EXPECT_EQ(CSinglePhotoDlg::DesaturationFor(33), 0);

    const Rows rows = CSinglePhotoDlg::BrightMenuRows();
    ASSERT_NE(FindItem(rows, 25), nullptr);
    EXPECT_EQ(FindItem(rows, 25)->text, "-3");
    EXPECT_EQ(FindItem(rows, 32)->text, "-10");
    EXPECT_EQ(FindItem(rows, 15)->text, Text("filter.midgray"));
    // The first row of a sub-menu is its begin row, which carries the title.
    EXPECT_EQ(SubMenuOf(rows, 15).front().text, Text("filter.brighten"));
    EXPECT_EQ(FindItem(rows, 125)->text, Text("curves.rgb") + "\tCtrl-M");
    EXPECT_EQ(FindItem(rows, 129)->text, Text("filter.whitebalance") + "\tCtrl-W");
    EXPECT_EQ(FindItem(rows, 124)->text, Text("filter.colorbalance") + "\tCtrl-B");
    EXPECT_NE(FindItem(rows, 141), nullptr);
}

TEST_F(EditorTabMenusWindowTest, FilterMenuItemsApplyTheirStep) {
    LoadPhoto(120, 160);
    CSingleCanvas& canvas = tab.GetCanvas();
    const fs::path textures = folder / "texture";
    const fs::path scratch = folder / "scratch";
    // Neither this directory nor the text file below may get a menu id, so weave.PNG is the one
    // texture and takes id 400.
    fs::create_directories(textures / "sub.png");
    fs::create_directories(scratch);
    ASSERT_TRUE(PatternPhoto(40, 30).Save((textures / "weave.PNG").string(), false, 95, nullptr));
    std::ofstream(textures / "readme.txt") << "not a texture";
    // A landscape texture over the upright photo.
    ASSERT_TRUE(PatternPhoto(80, 40).Save((scratch / "dust.png").string(), false, 95, nullptr));
    setenv("LUMIDRAFTS_TEXTURE_DIR", textures.c_str(), 1);
    setenv("LUMIDRAFTS_SCRATCH_DIR", scratch.c_str(), 1);

    struct Case {
        UINT id;
        int code;
    } cases[] = {{400, 25}, {309, 44}, {200, 45}, {66, 63}, {16, 13}};
    for (const Case& c : cases) {
        // The cases build on each other's result, so the hash and the history count are taken anew
        // before each.
        const uint64_t before = ImageHash(canvas.GetPhoto());
        const int steps = canvas.GetHistory().GetCount();
        AfxSetMenuTestHook([&](HMENU) { return c.id; });
        tab.ShowFilterMenu();
        EXPECT_EQ(canvas.GetState().opCode, c.code) << c.id;
        EXPECT_EQ(canvas.GetHistory().GetCount(), steps + 1) << c.id;
        EXPECT_NE(ImageHash(canvas.GetPhoto()), before) << c.id;
        EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&canvas)) << c.id;
    }
    // Nothing chosen, or a texture that is gone, changes nothing but still hands back the focus.
    fs::remove(textures / "weave.PNG");
    for (UINT id : {0u, 400u, 401u}) {
        const int steps = canvas.GetHistory().GetCount();
        // The focus is moved off the canvas first; otherwise the check below would pass even if
        // the menu never handed it back.
        tab.SetFocus();
        AfxSetMenuTestHook([&](HMENU) { return id; });
        tab.ShowFilterMenu();
        EXPECT_EQ(canvas.GetHistory().GetCount(), steps) << id;
        EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&canvas)) << id;
    }
}

TEST_F(EditorTabMenusWindowTest, BrightMenuPresetsAreOneStepEach) {
    LoadPhoto(100, 80);
    CSingleCanvas& canvas = tab.GetCanvas();
    struct Case {
        int id;
        int code;
    } cases[] = {{15, 48}, {19, 48}, {25, 69}, {3, 16}};
    for (const Case& c : cases) {
        const int steps = canvas.GetHistory().GetCount();
        tab.RunBrightItem(c.id);
        EXPECT_EQ(canvas.GetState().opCode, c.code) << c.id;
        EXPECT_EQ(canvas.GetHistory().GetCount(), steps + 1) << c.id;
    }
    // This item opens a panel instead of applying a step, so it stays out of the table.
    tab.RunBrightItem(129);
    EXPECT_TRUE(tab.IsWhiteBalanceShown());
}

TEST_F(EditorTabMenusWindowTest, ZoomMenuChecksTheCurrentStepAndTakesTheChosenOne) {
    std::vector<float> steps;
    // Without a photo there are no zoom rows.
    EXPECT_TRUE(tab.ZoomMenuRows(steps).empty());
    LoadPhoto(1600, 1200);
    CSingleCanvas& canvas = tab.GetCanvas();
    tab.OnZoomFit();
    Rows rows = tab.ZoomMenuRows(steps);
    ASSERT_FALSE(rows.empty());
    // The two lists run in parallel: row i stands for the zoom factor in steps[i].
    ASSERT_EQ(rows.size(), steps.size());
    int checked = 0, window = 0;
    size_t other = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        checked += rows[i].checked;
        // The suffix has 9 characters. The length test comes first because the subtraction would
        // wrap around for a shorter text.
        if (rows[i].text.size() > 9 && rows[i].text.substr(rows[i].text.size() - 9) == " (Window)") {
            ++window;
            EXPECT_TRUE(rows[i].checked);
        } else if (steps[i] > 1.0f) {
            // Ends up as the last step above 100% that is not the window row. A value of 0 means
            // none was found, which the assertion after the loop rules out.
            other = i;
        }
    }
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(window, 1);
    ASSERT_GT(other, 0u);
    // Commands start at 1, because 0 means that the menu was dismissed; row i is therefore command
    // i + 1.
    AfxSetMenuTestHook([&](HMENU) { return UINT(other + 1); });
    tab.ShowZoomMenu();
    EXPECT_FLOAT_EQ(canvas.GetZoom(), steps[other]);
    EXPECT_EQ(GetWindowString(tab.GetControl(kZoomText)), FormatString("%d%%", int(steps[other] * 100.0f)));
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&canvas));

    // The zoom label has no input of its own: a click on the tab where it stands opens the menu.
    int shown = 0;
    AfxSetMenuTestHook([&](HMENU) {
        ++shown;
        return 0u;
    });
    CRect label;
    tab.GetControl(kZoomText)->GetWindowRect(&label);
    // The mouse message carries client coordinates of the tab, while the window rectangle is in
    // screen coordinates.
    tab.ScreenToClient(&label);
    tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(label.left + 2, label.top + 2));
    EXPECT_EQ(shown, 1);
    // A point 40 pixels left of the label must not open the menu, so the counter stays at 1.
    tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(label.left - 40, label.top + 2));
    EXPECT_EQ(shown, 1);
}

// A print tab that keeps what it was handed.
class KeptPrints : public BitmapExPrintInterface {
public:
    void AddImage(BitmapEx& image, const std::string& name) override {
        // The image is only lent for the call, so its size is copied out and no reference is kept.
        sizes.push_back(CSize(image.GetWidth(), image.GetHeight()));
        names.push_back(name);
    }
    void AddFiles(const std::vector<std::string>&) override {}
    std::vector<CSize> sizes;
    std::vector<std::string> names;
};

TEST_F(EditorTabMenusWindowTest, FileMenuEnablesByPhotoAndPrintsToTheRegisteredTab) {
    // Asks the tab for its rows on every call, so the same lambda serves before and after the
    // photo is loaded.
    auto enabled = [this] {
        std::set<int> on;
        for (const Row& r : tab.FileMenuRows()) {
            if (r.kind == Row::kItem && r.enabled) on.insert(r.id);
        }
        on.erase(3);  // follows the clipboard
        return on;
    };
    EXPECT_EQ(enabled(), (std::set<int>{1, 7}));
    ExpectAllTextsKnown(tab.FileMenuRows());
    // Without a print tab printing does nothing.
    SetBitmapExPrinter(nullptr);
    // The check is that the call returns; there is nothing to compare.
    tab.RunFileItem(4);

    LoadPhoto(90, 60);
    EXPECT_EQ(enabled(), (std::set<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11}));
    KeptPrints prints;
    SetBitmapExPrinter(&prints);
    tab.RunFileItem(4);
    BitmapEx pasted = PatternPhoto(30, 20);
    ASSERT_TRUE(tab.LoadBitmap(pasted));
    tab.RunFileItem(4);
    // The registered pointer refers to a local object and is taken back before that goes out of
    // scope.
    SetBitmapExPrinter(nullptr);
    ASSERT_EQ(prints.names.size(), 2u);
    EXPECT_EQ(prints.names[0], "photo-90x60.png");
    EXPECT_EQ(prints.sizes[0], CSize(90, 60));
    // A bitmap that did not come from a file is printed with an empty name, unlike the loaded
    // photo above.
    EXPECT_EQ(prints.names[1], "");

    // The wallpaper asks first; No changes nothing.
    messageAnswer = IDNO;
    tab.RunFileItem(9);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Text("wallpaper.query"));
}

}  // namespace
