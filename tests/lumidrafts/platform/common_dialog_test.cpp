/*
 * Runs the file, folder and colour dialogs modally and checks what they show and return. A dialog
 * is answered in one of two ways: a test hook replaces the user and supplies the result, or an
 * idle callback finds the real GTK dialog and responds to it. Either one must be installed before
 * DoModal or AfxBrowseForFolder, since those calls block until there is an answer. That blocking
 * also keeps the locals captured by reference alive while the callbacks use them.
 */
#include "fw_test_util.h"

#include "lumidrafts/platform/color_dialog.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/folder_dialog.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class CommonDialogTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
    // The hook outlives a single dialog, and the lambdas installed by the tests capture their
    // locals by reference. Clearing it here, which also happens after a failed ASSERT, keeps a
    // later test from calling into a dead stack frame.
    void TearDown() override { AfxSetDialogTestHook(nullptr); }
};

// Answers the first shown GTK dialog of the given type from the UI loop, as a user would.
void AnswerShownDialog(GType type, std::function<void(GtkDialog*)> answer) {
    struct Pending {
        GType type;
        std::function<void(GtkDialog*)> answer;
    };
    // The callback waits in the main loop and runs once the modal dialog spins it. It owns the
    // Pending object, which has to live on the heap because this function returns before the
    // callback is run.
    g_idle_add(
        +[](gpointer p) -> gboolean {
            auto* pending = static_cast<Pending*>(p);
            GList* windows = gtk_window_list_toplevels();
            GtkDialog* found = nullptr;
            // The toplevel list also contains windows that are not on screen, so a dialog counts
            // just when it is mapped.
            for (GList* l = windows; l != nullptr; l = l->next)
                if (G_TYPE_CHECK_INSTANCE_TYPE(l->data, pending->type) && gtk_widget_get_mapped(GTK_WIDGET(l->data)))
                    found = GTK_DIALOG(l->data);
            // This frees the list alone; the windows in it belong to GTK.
            g_list_free(windows);
            // No dialog is up yet, so the source stays installed and looks again at the next idle
            // moment.
            if (found == nullptr) return G_SOURCE_CONTINUE;
            pending->answer(found);
            delete pending;
            return G_SOURCE_REMOVE;
        },
        new Pending{type, std::move(answer)});
}

TEST_F(CommonDialogTest, TheFilterTextSplitsIntoLabelsAndPatterns) {
    struct Case {
        const char* filter;
        std::vector<std::pair<std::string, std::vector<std::string>>> entries;
    };
    // Labels and patterns alternate between bars. Spaces around a label or after a semicolon are
    // trimmed, the closing double bar may be missing, and a label with no pattern part gives no
    // entry.
    const Case cases[] = {
        {"Select Image Type |*.jpg;*.jpeg;*.png|PNG (*.png)|*.png||",
         {{"Select Image Type", {"*.jpg", "*.jpeg", "*.png"}}, {"PNG (*.png)", {"*.png"}}}},
        {"All Raw Formats|*.dng; *.crw; *.cr2||", {{"All Raw Formats", {"*.dng", "*.crw", "*.cr2"}}}},
        {"GIF (*.gif)|*.gif", {{"GIF (*.gif)", {"*.gif"}}}},
        {"Label without patterns", {}},
    };
    for (const Case& c : cases) {
        CFileDialog dlg(TRUE, nullptr, nullptr, 0, c.filter);
        std::vector<CFileDialog::FilterEntry> got = dlg.GetFilters();
        ASSERT_EQ(got.size(), c.entries.size()) << c.filter;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].label, c.entries[i].first);
            EXPECT_EQ(got[i].patterns, c.entries[i].second);
        }
    }
}

TEST_F(CommonDialogTest, AFileDialogAnsweredByTheHookGivesItsPathsWhole) {
    // The longest path is 314 characters (8 + 300 + 6), beyond the classic 260-character limit, so
    // a fixed buffer of that size would cut it.
    const std::string longFolder = "/photos/" + std::string(300, 'd');
    struct Case {
        BOOL open;
        const char* defaultExt;
        DWORD flags;
        std::vector<std::string> answer;
        // "press" is the button that the hook reports, "result" what DoModal must make of it.
        // Pressing OK with no file chosen has to come out as a cancel.
        int press;
        INT_PTR result;
        std::vector<std::string> paths;
    };
    // Without OFN_ALLOWMULTISELECT just the first of two files is kept. The default extension is
    // added when saving a name that has none: "/p/page" becomes "/p/page.lmpage", while
    // "/p/page.old" stays as it is.
    const Case cases[] = {
        {TRUE,
         nullptr,
         OFN_ALLOWMULTISELECT,
         {"/p/b.jpg", "/p/a.png", longFolder + "/c.gif"},
         IDOK,
         IDOK,
         {"/p/b.jpg", "/p/a.png", longFolder + "/c.gif"}},
        {TRUE, nullptr, 0, {"/p/b.jpg", "/p/a.png"}, IDOK, IDOK, {"/p/b.jpg"}},
        {FALSE, "lmpage", OFN_OVERWRITEPROMPT, {"/p/page"}, IDOK, IDOK, {"/p/page.lmpage"}},
        {FALSE, "lmpage", OFN_OVERWRITEPROMPT, {"/p/page.old"}, IDOK, IDOK, {"/p/page.old"}},
        {FALSE, nullptr, 0, {"/p/page"}, IDOK, IDOK, {"/p/page"}},
        {TRUE, nullptr, 0, {}, IDOK, IDCANCEL, {}},
        {TRUE, nullptr, 0, {"/p/b.jpg"}, IDCANCEL, IDCANCEL, {}},
    };
    for (const Case& c : cases) {
        CFileDialog dlg(c.open, c.defaultExt, "start", c.flags, "JPEG|*.jpg|PNG|*.png||");
        AfxSetDialogTestHook([&](CDialog& d) -> int {
            auto* file = dynamic_cast<CFileDialog*>(&d);
            EXPECT_NE(file, nullptr);
            // ASSERT cannot be used in a lambda that returns a value, so a wrong dialog type is
            // recorded and the dialog is cancelled.
            if (file == nullptr) return IDCANCEL;
            EXPECT_EQ(file->GetInitialFileName(), "start");
            // The second argument is the chosen filter, counted from 1, and it is read back below
            // from nFilterIndex.
            if (c.press == IDOK) file->SetChosenFiles(c.answer, 2);
            return c.press;
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        // A cancelled case has no paths, and calling front() on the empty list would be undefined.
        if (c.result != IDOK) continue;
        std::vector<std::string> got;
        // GetNextPathName moves the position on and sets it to null after the last path, which
        // ends the loop.
        for (POSITION pos = dlg.GetStartPosition(); pos != nullptr;) got.push_back(dlg.GetNextPathName(pos));
        EXPECT_EQ(got, c.paths);
        EXPECT_EQ(dlg.GetPathName(), c.paths.front());
        EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
        EXPECT_STREQ(dlg.m_ofn.lpstrFile, c.paths.front().c_str());
    }
}

TEST_F(CommonDialogTest, TheChosenPathSplitsIntoFolderNameTitleAndExtension) {
    struct Case {
        std::string path, folder, name, title, ext;
    };
    // Just the last dot of the file name starts the extension. A dot in a folder name does not
    // count, nor does the leading dot of a hidden file, and a file in the root keeps "/" as its
    // folder.
    const Case cases[] = {
        {"/a/b.c/photo.tar.jpg", "/a/b.c", "photo.tar.jpg", "photo.tar", "jpg"},
        {"/a/b.c/photo", "/a/b.c", "photo", "photo", ""},
        {"/a/.hidden", "/a", ".hidden", ".hidden", ""},
        {"/top.png", "/", "top.png", "top", "png"},
    };
    for (const Case& c : cases) {
        CFileDialog dlg(TRUE);
        AfxSetDialogTestHook([&](CDialog& d) -> int {
            static_cast<CFileDialog&>(d).SetChosenFiles({c.path});
            return IDOK;
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetFolderPath(), c.folder) << c.path;
        EXPECT_EQ(dlg.GetFileName(), c.name) << c.path;
        EXPECT_EQ(dlg.GetFileTitle(), c.title) << c.path;
        EXPECT_EQ(dlg.GetFileExt(), c.ext) << c.path;
    }
}

TEST_F(CommonDialogTest, TheSaveChooserStartsInTheFolderWithTheTypeAndGivesTheTypedName) {
    support::temp_dir dir;
    // One initial path carries both parts: the folder that the chooser opens in and the suggested
    // name "photo".
    std::string initial = dir / "photo";
    CFileDialog dlg(FALSE, nullptr, initial.c_str(), OFN_OVERWRITEPROMPT, "JPEG (*.jpg)|*.jpg|PNG (*.png)|*.png||");
    // The index counts from 1, so 2 selects the PNG entry.
    dlg.m_ofn.nFilterIndex = 2;
    std::string shownName, shownFolder, shownFilter;
    AnswerShownDialog(GTK_TYPE_FILE_CHOOSER_DIALOG, [&](GtkDialog* d) {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(d);
        // GTK returns a newly allocated name and folder, which are freed here. The filter name
        // further down belongs to the filter and is not.
        gchar* name = gtk_file_chooser_get_current_name(chooser);
        shownName = name;
        g_free(name);
        // The folder can be null, for example when the chooser has no local folder to report.
        if (gchar* folder = gtk_file_chooser_get_current_folder(chooser)) {
            shownFolder = folder;
            g_free(folder);
        }
        shownFilter = gtk_file_filter_get_name(gtk_file_chooser_get_filter(chooser));
        gtk_file_chooser_set_current_name(chooser, "typed.png");
        gtk_dialog_response(d, GTK_RESPONSE_ACCEPT);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shownName, "photo");
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(std::filesystem::canonical(shownFolder), std::filesystem::canonical(dir.path()));
    EXPECT_EQ(shownFilter, "PNG (*.png)");
    EXPECT_EQ(std::filesystem::path(dlg.GetPathName()).filename(), "typed.png");
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
}

TEST_F(CommonDialogTest, ACancelledChooserChangesNothing) {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, "JPEG|*.jpg||");
    // GTK_RESPONSE_DELETE_EVENT is what a dialog gets when its window is closed, so closing must
    // count as a cancel.
    AnswerShownDialog(GTK_TYPE_FILE_CHOOSER_DIALOG,
                      [](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_DELETE_EVENT); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetStartPosition(), nullptr);
    EXPECT_EQ(dlg.GetPathName(), "");
}

TEST_F(CommonDialogTest, TheFolderChooserAcceptsOnlyAnExistingFolder) {
    support::temp_dir dir;
    std::filesystem::create_directory(dir / "sub");
    support::temp_dir::write(dir / "file.txt", "x");
    struct Case {
        std::string answer;
        int press;
        bool chosen;
    };
    // OK alone is not enough: a missing folder, a plain file and an empty answer are all refused.
    // The last case has a valid folder but is cancelled.
    const Case cases[] = {
        {dir / "sub", IDOK, true}, {dir / "missing", IDOK, false}, {dir / "file.txt", IDOK, false},
        {"", IDOK, false},         {dir / "sub", IDCANCEL, false},
    };
    for (const Case& c : cases) {
        std::string start, title;
        AfxSetDialogTestHook([&](CDialog& d) -> int {
            // A cast to a reference throws on a wrong dialog type, so no null check follows.
            auto& folder = dynamic_cast<CFolderPickerDialog&>(d);
            start = folder.GetStartFolder();
            title = folder.GetTitle();
            folder.SetChosenFolder(c.answer);
            return c.press;
        });
        // The marker text shows that the output string is left alone when nothing is chosen.
        std::string chosen = "untouched";
        EXPECT_EQ(AfxBrowseForFolder(nullptr, dir.path(), "Pick", 0, 0, chosen), c.chosen) << c.answer;
        EXPECT_EQ(start, dir.path());
        EXPECT_EQ(title, "Pick");
        EXPECT_EQ(chosen, c.chosen ? c.answer : "untouched");
    }
}

TEST_F(CommonDialogTest, TheFolderChooserStartsInTheGivenFolder) {
    support::temp_dir dir;
    std::string shown;
    AnswerShownDialog(GTK_TYPE_FILE_CHOOSER_DIALOG, [&](GtkDialog* d) {
        if (gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(d))) {
            shown = folder;
            g_free(folder);
        }
        gtk_dialog_response(d, GTK_RESPONSE_CANCEL);
    });
    std::string chosen;
    // The dialog is cancelled, so the result is false; the point is the folder that was recorded
    // while it was open.
    EXPECT_FALSE(AfxBrowseForFolder(nullptr, dir.path(), "Pick", 0, 0, chosen));
    EXPECT_EQ(std::filesystem::canonical(shown), std::filesystem::canonical(dir.path()));
}

TEST_F(CommonDialogTest, TheColourChooserStartsAtTheGivenColourAndGivesTheChosenOne) {
    struct Case {
        DWORD flags;
        COLORREF shown;
    };
    // The colour passed to the constructor is shown just when CC_RGBINIT is set. Without the flag
    // the chooser starts at black.
    const Case cases[] = {{CC_RGBINIT | CC_FULLOPEN, RGB(10, 200, 30)}, {0, RGB(0, 0, 0)}};
    for (const Case& c : cases) {
        CColorDialog dlg(RGB(10, 200, 30), c.flags);
        GdkRGBA shown{};
        AnswerShownDialog(GTK_TYPE_COLOR_CHOOSER_DIALOG, [&](GtkDialog* d) {
            gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(d), &shown);
            GdkRGBA pick{1.0, 0.5, 0.0, 1.0};
            gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(d), &pick);
            gtk_dialog_response(d, GTK_RESPONSE_OK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // GTK holds channels as fractions from 0 to 1. Adding 0.5 before the cast rounds to the
        // nearest step instead of cutting down.
        EXPECT_EQ(RGB(static_cast<int>(shown.red * 255 + 0.5), static_cast<int>(shown.green * 255 + 0.5),
                      static_cast<int>(shown.blue * 255 + 0.5)),
                  c.shown);
        // The picked green of 0.5 is 127.5 on the 255 scale and must be rounded up to 128.
        EXPECT_EQ(dlg.GetColor(), RGB(255, 128, 0));
    }
}

TEST_F(CommonDialogTest, AColourDialogAnsweredByTheHookKeepsTheColourOnlyOnOk) {
    for (int press : {IDOK, IDCANCEL}) {
        CColorDialog dlg(RGB(1, 2, 3), CC_RGBINIT);
        AfxSetDialogTestHook([&](CDialog& d) -> int {
            auto& colour = dynamic_cast<CColorDialog&>(d);
            EXPECT_EQ(colour.GetColor(), RGB(1, 2, 3));
            // When cancelling, the hook sets no colour, so that pass checks that DoModal leaves
            // the initial one in place.
            if (press == IDOK) colour.SetCurrentColor(RGB(9, 8, 7));
            return press;
        });
        EXPECT_EQ(dlg.DoModal(), press);
        EXPECT_EQ(dlg.GetColor(), press == IDOK ? RGB(9, 8, 7) : RGB(1, 2, 3));
    }
}

}  // namespace
