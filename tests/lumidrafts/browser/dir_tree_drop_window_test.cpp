/*
 * Checks how the folder tree answers file lists dragged over it and dropped on it. Files are laid
 * out in a temporary folder and the tree is created on a window. File lists are then passed
 * straight to the tree's drag handlers, so no real drag takes place. The drag-over cases look only
 * at the returned effect, while the drops are checked on disk.
 */
#include "lumidrafts/browser/dir_tree_ctrl.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/platform/drop_files.h"

#include "browser_test_util.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

class DirTreeDropWindowTest : public WindowFixture {};

// Offers the paths as a URI list under CF_HDROP. The caller owns the object and lends the tree a
// raw pointer for the length of one call.
std::unique_ptr<COleDataObject> FileList(const std::vector<std::string>& paths) {
    auto data = std::make_unique<COleDataObject>();
    data->Offer(CF_HDROP, "text/uri-list");
    data->SetBytes(CF_HDROP, AfxUriListOfPaths(paths));
    return data;
}

TEST_F(DirTreeDropWindowTest, PhotosDroppedOnAFolderLabelMoveOrCopyByTheKeys) {
    TempFolder temp;
    fs::create_directories(temp / "album");
    // A folder with a photo's extension: its name alone would pass as a photo.
    fs::create_directories(temp / "camera/sub.jpg");
    ASSERT_TRUE(WritePhoto(temp / "camera/a.jpg", 20, 20));
    ASSERT_TRUE(WritePhoto(temp / "camera/b.png", 20, 20));
    ASSERT_TRUE(WritePhoto(temp / "album/old.jpg", 20, 20));
    WriteText(temp / "camera/notes.txt", "text");
    CDirTreeCtrl tree;
    tree.SetPlaces({{"Photos", temp.path()}});
    ASSERT_TRUE(tree.Create(kVisible | TVS_HASBUTTONS, CRect(0, 0, 300, 400), &top, 2));
    Realise(tree);
    tree.InitTree();
    HTREEITEM album = tree.SelectFolder(temp / "album");
    ASSERT_NE(album, nullptr);
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(album, &label, TRUE));
    const CPoint on(label.left + 3, label.CenterPoint().y);
    // In the same row as the label but 40 pixels past its right end, so the height matches and
    // only the horizontal position differs.
    const CPoint beside(label.right + 40, label.CenterPoint().y);

    struct Case {
        std::vector<std::string> files;
        CPoint point;
        DWORD keys;
        DROPEFFECT effect;
    };
    const Case cases[] = {
        {{temp / "camera/a.jpg", temp / "camera/b.png"}, on, MK_LBUTTON, DROPEFFECT_MOVE},
        {{temp / "camera/a.jpg"}, on, MK_LBUTTON | MK_SHIFT, DROPEFFECT_MOVE},
        {{temp / "camera/a.jpg"}, on, MK_LBUTTON | MK_CONTROL, DROPEFFECT_COPY},
        {{temp / "camera/a.jpg"}, on, MK_LBUTTON | MK_CONTROL | MK_SHIFT, DROPEFFECT_NONE},
        {{temp / "camera/a.jpg"}, beside, MK_LBUTTON, DROPEFFECT_NONE},  // not on a label
        {{temp / "camera/a.jpg", temp / "camera/notes.txt"}, on, MK_LBUTTON, DROPEFFECT_NONE},
        {{temp / "camera/sub.jpg"}, on, MK_LBUTTON, DROPEFFECT_NONE},  // a folder
        {{temp / "album/old.jpg"}, on, MK_LBUTTON, DROPEFFECT_NONE},   // already there
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree.OnDragOver(FileList(c.files).get(), c.keys, c.point), c.effect)
            << c.files.back() << " keys " << c.keys;
    tree.OnDragLeave();

    // The effect is passed in here, not worked out from keys: a copy leaves the source in place, a
    // move takes it away.
    EXPECT_TRUE(tree.OnDrop(FileList({temp / "camera/a.jpg"}).get(), DROPEFFECT_COPY, on));
    EXPECT_TRUE(FileExists(temp / "album/a.jpg"));
    EXPECT_TRUE(FileExists(temp / "camera/a.jpg"));
    EXPECT_TRUE(tree.OnDrop(FileList({temp / "camera/b.png"}).get(), DROPEFFECT_MOVE, on));
    EXPECT_TRUE(FileExists(temp / "album/b.png"));
    EXPECT_FALSE(fs::exists(temp / "camera/b.png"));
    // A refused drop changes nothing on disk, even when it arrives.
    EXPECT_TRUE(tree.OnDrop(FileList({temp / "camera/notes.txt"}).get(), DROPEFFECT_MOVE, on));
    EXPECT_TRUE(FileExists(temp / "camera/notes.txt"));
    EXPECT_FALSE(fs::exists(temp / "album/notes.txt"));
}

}  // namespace
