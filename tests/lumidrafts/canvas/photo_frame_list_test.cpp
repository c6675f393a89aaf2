/*
 * Tests the shared list of frames that is built from the definitions in the frame folder. Entry 0
 * stands for no frame, and the usable definitions follow it in title order with their thumbnails.
 * The list is reached through GetInstance, which builds it on request, or is filled by a loader
 * thread begun with StartLoading. The tests write their definitions first, because the folder is
 * read when the list is built.
 */
#include "lumidrafts/canvas/photo_frame_list.h"

#include "frame_fixture.h"

using PhotoFrameListTest = FrameFolderTest;

TEST_F(PhotoFrameListTest, EmptyFolderGivesOnlyTheNoFrameEntry) {
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(true);
    ASSERT_NE(list, nullptr);
    // An instance exists already, so CreateAndLoad gives null here and does not replace it.
    EXPECT_EQ(CPhotoFrameList::CreateAndLoad(), nullptr);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetFrame(0)->GetState(), CPhotoFrame::kNone);
    EXPECT_TRUE(list->GetFrame(0)->GetThumbnail().IsValid());
    CPhotoFrame* fallback = list->GetFrame(5);
    EXPECT_NE(fallback, list->GetFrame(0));
    EXPECT_EQ(fallback, list->GetFrame(-1));
    EXPECT_EQ(fallback->GetState(), CPhotoFrame::kNone);
    EXPECT_EQ(list->IndexOf(fallback), 0);
}

TEST_F(PhotoFrameListTest, FramesSortNaturallyByTitleAfterTheNoFrameEntry) {
    WriteResizeFrame("c", "Frame 10");
    WriteResizeFrame("a", "frame 2");
    WriteResizeFrame("b", "Frame 1");
    WriteResizeFrame("gone", "Missing image", "nowhere.png");
    WriteFile("broken.lmi", "version = 1.1\n");
    WriteFile("notes.txt", "version = 1.0\n");
    std::filesystem::create_directory(PathOf("folder.lmi"));
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(true);
    ASSERT_NE(list, nullptr);
    // Three frames and the no-frame entry. The missing image, the refused version, the other
    // extension and the directory named like a definition are left out.
    ASSERT_EQ(list->GetCount(), 4);
    EXPECT_EQ(list->GetFrame(1)->GetTitle(), "Frame 1");
    EXPECT_EQ(list->GetFrame(2)->GetTitle(), "frame 2");
    EXPECT_EQ(list->GetFrame(3)->GetTitle(), "Frame 10");
    for (int i = 1; i < 4; ++i) {
        // Listed with a thumbnail, images dropped until a frame is used.
        EXPECT_EQ(list->GetFrame(i)->GetState(), CPhotoFrame::kListed);
        EXPECT_EQ(list->GetFrame(i)->GetThumbnail().GetWidth(), CPhotoFrameList::kThumbSize);
        EXPECT_FALSE(list->GetFrame(i)->GetFrameImage().IsValid());
    }
    EXPECT_EQ(list->FindFrame("a.lmi"), 2);
    // Index 0 answers both an empty and an unknown name, and the lookup minds upper and lower
    // case. GetTitleOf gives an empty title for an unknown name instead.
    EXPECT_EQ(list->FindFrame(""), 0);
    EXPECT_EQ(list->FindFrame("unknown.lmi"), 0);
    EXPECT_EQ(list->FindFrame("A.lmi"), 0);
    EXPECT_EQ(list->GetTitleOf("b.lmi"), "Frame 1");
    EXPECT_EQ(list->GetTitleOf("unknown.lmi"), "");
    EXPECT_EQ(list->IndexOf(list->GetFrame(3)), 3);
    EXPECT_TRUE(list->GetFrame(1)->EnsureLoaded());
    EXPECT_TRUE(list->GetFrame(1)->GetFrameImage().IsValid());
}

// This holds only if no list is left over from a test that ran earlier in the same process.
TEST_F(PhotoFrameListTest, NoInstanceWithoutCreate) { EXPECT_EQ(CPhotoFrameList::GetInstance(false), nullptr); }

// The loading thread: a second start starts nothing, callers only ever see the whole list, and
// the exit-time delete waits for the thread.
TEST_F(PhotoFrameListTest, StartLoadingRunsOneLoader) {
    for (int i = 0; i < 12; ++i) WriteResizeFrame("f" + std::to_string(i), "Frame " + std::to_string(i));
    // False means that this call began the loading; true means that it had been started before.
    EXPECT_FALSE(CPhotoFrameList::StartLoading());
    EXPECT_TRUE(CPhotoFrameList::StartLoading());
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 13);
    EXPECT_EQ(CPhotoFrameList::GetInstance(true), list);
    // Index 12 is the last of 13 entries. Sorted as plain text, "Frame 9" would stand there.
    EXPECT_EQ(list->GetFrame(12)->GetTitle(), "Frame 11");
}

TEST_F(PhotoFrameListTest, ExitTimeDeleteWaitsForTheLoader) {
    for (int i = 0; i < 12; ++i) WriteResizeFrame("f" + std::to_string(i), "Frame " + std::to_string(i));
    EXPECT_FALSE(CPhotoFrameList::StartLoading());
    // Called straight after the start, so the loader may still be at work when the delete comes.
    CCleanUp::DeleteAll();
    EXPECT_EQ(CPhotoFrameList::GetInstance(false), nullptr);
    // A new start after the delete loads again from the cache the first run filled.
    EXPECT_FALSE(CPhotoFrameList::StartLoading());
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 13);
}
