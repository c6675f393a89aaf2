/*
 * Opens the CExifDlg panel as a real window under the fixture and compares the rows in its list
 * control with what was put in. Data reaches the panel three ways, as ready rows, as a photo path
 * or as a filled PhotoExifInfo, and is read back through Shown. The tests also take the panel
 * through closing and reopening, so they depend on one object surviving several Create calls.
 */
#include "lumidrafts/browser/exif_dlg.h"

#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/controls/list_ctrl_util.h"

#include "browser_test_util.h"
#include "tests/lumidrafts/common/photo_files.h"
#include "tests/lumidrafts/controls/window_fixture.h"

namespace {

using ExifPanelWindowTest = WindowFixture;

// Reads both columns back from the list control itself, so a comparison covers what is on screen
// and not just the lists the panel keeps.
std::vector<std::pair<std::string, std::string>> Shown(CExifDlg& panel) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < ListCtrlGetItemCount(panel.GetList()); ++i)
        rows.emplace_back(ListCtrlGetItemText(panel.GetList(), i, 0), ListCtrlGetItemText(panel.GetList(), i, 1));
    return rows;
}

TEST_F(ExifPanelWindowTest, RowsSetWhileClosedShowWhenOpened) {
    CExifDlg panel(&top);
    // There is no window yet, so the panel has to hold these rows itself and fill the control
    // during Create.
    panel.SetRows({"a", "b", "c"}, {"1", "2", "3"});
    EXPECT_FALSE(panel.IsOpen());
    ASSERT_TRUE(panel.Create(CExifDlg::IDD, &top));
    ASSERT_TRUE(panel.IsOpen());
    EXPECT_EQ(Shown(panel), (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    EXPECT_EQ(panel.GetList().GetColumnCount(), 2);
    EXPECT_EQ(panel.GetList().GetColumnWidth(0), CExifDlg::kTagColumnWidth);
    CRect client;
    panel.GetClientRect(&client);
    // The second column takes what the first leaves of the client width, so the two together fill
    // the list's row exactly.
    EXPECT_EQ(panel.GetList().GetColumnWidth(1), client.Width() - CExifDlg::kTagColumnWidth);

    panel.SetRows({"x"}, {"y"});
    EXPECT_EQ(Shown(panel), (std::vector<std::pair<std::string, std::string>>{{"x", "y"}}));
    panel.Clear();
    EXPECT_EQ(ListCtrlGetItemCount(panel.GetList()), 0);
}

TEST_F(ExifPanelWindowTest, FilesSummaryAndClosing) {
    TempFolder dir;
    const std::string path = dir / "shot.jpg";
    photo_files::WritePicture(path, 8, 8);
    photo_files::WriteExif(path,
                           {{"Exif.Image.Make", "Maker"}, {"Exif.Image.Model", "Cam"}, {"Exif.Photo.FNumber", "4/1"}});
    CExifDlg panel(&top);
    ASSERT_TRUE(panel.Create(CExifDlg::IDD, &top));
    panel.SetFile(path);
    EXPECT_EQ(panel.GetPath(), path);
    CMessagePool* pool = CMessagePool::GetInstance(true);
    auto rows = Shown(panel);
    ASSERT_GE(rows.size(), 3u);
    // Labels are looked up by key instead of written out, so the expectation holds in whichever
    // language is loaded.
    EXPECT_EQ(rows[0], std::make_pair(pool->GetText("exif.make"), std::string("Maker")));
    EXPECT_EQ(rows[1], std::make_pair(pool->GetText("exif.model"), std::string("Cam")));
    EXPECT_EQ(rows.size(), panel.GetLabels().size());

    // Closing empties the lists but keeps the path; the next opening shows what was set since.
    panel.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_TRUE(panel.GetLabels().empty());
    EXPECT_EQ(panel.GetPath(), path);
    panel.SetFile(path);
    // The same object gets a second window here, so closing must leave it fit for another Create.
    ASSERT_TRUE(panel.Create(CExifDlg::IDD, &top));
    EXPECT_EQ(Shown(panel), rows);

    for (const std::string& bad : {dir / "missing.jpg", dir / "notes.txt"}) {
        if (bad.find("notes") != std::string::npos) WriteText(bad, "text");
        // The list still holds the photo's rows when the missing file is set, so a count of zero
        // proves that a failed read clears them.
        panel.SetFile(bad);
        EXPECT_EQ(ListCtrlGetItemCount(panel.GetList()), 0) << bad;
        EXPECT_EQ(panel.GetPath(), "") << bad;
    }
    PhotoExifInfo info;
    PhotoExifInfo::SetField(info.camera.make, "Given");
    // The rows come from the struct, and the path is just recorded next to them.
    panel.SetExifSummary(info, "/somewhere.jpg");
    EXPECT_EQ(panel.GetPath(), "/somewhere.jpg");
    EXPECT_EQ(Shown(panel).at(0).second, "Given");
    panel.DestroyWindow();
}

}  // namespace
