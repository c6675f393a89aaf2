/*
 * Drives the slide show control, in slide-show and full-screen mode, through its geometry helpers,
 * keys, mouse, timers and music. The window tests share a fixture that replaces the UI clock: a
 * test calls Make, in some cases Realise, then Start, and moves time on with Pass. Music plays
 * outside that clock and is waited for in real time. The dialog tests act on a running show from a
 * hook, then compare the returned path with the options or the list model. The trash test needs an
 * environment of its own and therefore a separate process.
 */
#include "lumidrafts/browser/slide_show_dlg.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/controls/bkg_images_popup.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"

#include "browser_test_util.h"
#include "support/child_run.h"
#include "tests/lumidrafts/controls/window_fixture.h"
#include "tests/lumidrafts/platform/wav_file.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

TEST(SlideShowGeometryTest, FittingZoomAndPanLimits) {
    const CRect screen(0, 0, 800, 600);
    // The limits are half of what sticks out of the screen. Flooding 800 x 600 with a 400 x 200
    // photo scales it by 3 to 1200 x 600, so 400 pixels stick out and maxX is 200. A pan of -500
    // is then held at -200, which puts the left edge at -200 - 200 = -400, and the vertical 40 is
    // dropped because maxY is 0. At zoom 2 the 400 x 300 photo becomes 1600 x 1200, and a pan of
    // 30 moves its left edge from -400 to -370.
    struct Case {
        const char* what;
        int w, h, stretch;
        float zoom;
        CPoint pan;
        CRect drawn;
        int maxX, maxY;
    } cases[] = {
        {"inside enlarges a small photo", 400, 200, kShowInside, 1.0f, {0, 0}, {0, 100, 800, 500}, 0, 0},
        {"smallside keeps its own size", 400, 200, kShowSmallSide, 1.0f, {0, 0}, {200, 200, 600, 400}, 0, 0},
        {"smallside shrinks a large photo", 1600, 800, kShowSmallSide, 1.0f, {0, 0}, {0, 100, 800, 500}, 0, 0},
        {"flood covers the screen", 400, 200, kShowFlood, 1.0f, {0, 0}, {-200, 0, 1000, 600}, 200, 0},
        {"pan is used only beyond the screen", 400, 200, kShowFlood, 1.0f, {-500, 40}, {-400, 0, 800, 600}, 200, 0},
        {"zoom 2 makes it pannable both ways",
         400,
         300,
         kShowInside,
         2.0f,
         {30, -30},
         {-370, -330, 1230, 870},
         400,
         300},
        {"fits at half zoom: no panning", 400, 300, kShowInside, 0.5f, {30, 30}, {200, 150, 600, 450}, 0, 0},
        {"stretch ignores zoom and pan", 400, 200, kShowStretch, 2.0f, {30, 30}, {0, 0, 800, 600}, 0, 0},
    };
    for (const Case& c : cases) {
        const ZoomedPhotoPlacement p = PlaceZoomedPhoto(c.w, c.h, screen, c.stretch, c.zoom, c.pan);
        EXPECT_EQ(p.drawn, c.drawn) << c.what;
        EXPECT_EQ(p.maxX, c.maxX) << c.what;
        EXPECT_EQ(p.maxY, c.maxY) << c.what;
        // The photo is centred before panning, so the lower limits mirror the upper ones.
        EXPECT_EQ(p.minX, -c.maxX) << c.what;
        EXPECT_EQ(p.minY, -c.maxY) << c.what;
    }
}

TEST(SlideShowGeometryTest, FadeStepsAndOverlayLines) {
    // The first argument is the change type, the second the step. Type 1 is opaque after two
    // steps, so step 1 gives 255 / 2 = 127; type 2 takes five, so step 2 gives 255 * 2 / 5 = 102.
    // Type 0 has no fade and is opaque at once.
    EXPECT_EQ(TransitionOpacity(1, 0), 0);
    EXPECT_EQ(TransitionOpacity(1, 1), 127);  // half on the first tick
    EXPECT_EQ(TransitionOpacity(1, 2), 255);
    EXPECT_EQ(TransitionOpacity(2, 2), 102);
    EXPECT_EQ(TransitionOpacity(2, 5), 255);
    EXPECT_EQ(TransitionOpacity(0, 0), 255);

    PhotoExifInfo exif;
    PhotoExifInfo::SetField(exif.camera.model, "Cam 1");
    const CRect screen(0, 0, 640, 480);
    const std::vector<OverlayLine> exifOnly = InfoOverlayLines(screen, "/p/a.jpg", exif, false, true);
    ASSERT_EQ(exifOnly.size(), 2u);
    EXPECT_EQ(exifOnly[0].top, 480 - 47);
    EXPECT_EQ(exifOnly[1].top, 480 - 26);
    EXPECT_EQ(exifOnly[1].text, "Cam 1");
    const std::vector<OverlayLine> both = InfoOverlayLines(screen, "/p/a.jpg", exif, true, true);
    // Lines are placed up from the bottom edge, 21 pixels apart: 26, 47, then 68 for the file
    // name, which comes on top. Without a path there are no lines, even if the camera model is
    // known.
    ASSERT_EQ(both.size(), 3u);
    EXPECT_EQ(both[0].text, "a.jpg");
    EXPECT_EQ(both[0].top, 480 - 68);
    EXPECT_TRUE(InfoOverlayLines(screen, "", exif, true, true).empty());
}

// Holds one show control and the clock its timers read. The window does not exist until Make is
// called, so tests can also use the bare control.
class SlideShowWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        AfxSetUiClock([this] { return now; });
    }
    void TearDown() override {
        // A test may have destroyed the window already, hence the check. The show goes before the
        // base class cleans up, because it is a child of the fixture's top window.
        if (show.GetSafeHwnd() != nullptr) show.DestroyWindow();
        // The clock function captures this fixture, so it must not outlive it.
        AfxSetUiClock(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        WindowFixture::TearDown();
    }
    // The mode and the files are set before the window is created. A failed ASSERT here returns
    // only from Make, not from the calling test.
    void Make(bool fullScreen, const std::vector<std::string>& files, int start) {
        show.SetFullScreenMode(fullScreen);
        show.SetFiles(files, start);
        ASSERT_TRUE(show.Create(CRect(0, 0, 400, 300), &top, 1656));
    }
    // The timers' clock moves on and the due timers run.
    void Pass(int ms) {
        // Time moves in steps of 100 ms with a pump after each, so a repeating timer can fire
        // several times within one call. A time that is no multiple of 100 is rounded up: 250
        // passes 300.
        for (int t = 0; t < ms; t += 100) {
            now += 100;
            AfxPumpPending();
        }
    }
    std::vector<std::string> Photos(TempFolder& temp, int n) {
        std::vector<std::string> paths;
        for (int i = 0; i < n; ++i) {
            paths.push_back(temp / ("p" + std::to_string(i) + ".png"));
            // Each photo is one pixel wider than the one before, 40, 41 and so on, so a test can
            // tell from its width which one is held.
            EXPECT_TRUE(WritePhoto(paths.back(), 40 + i, 30));
        }
        return paths;
    }
    int64_t now = 1000;
    CSlideShowCtrl show;
};

TEST_F(SlideShowWindowTest, SettersHoldTheirBounds) {
    show.SetDuration(100);
    EXPECT_EQ(show.GetDuration(), 500u);
    show.SetChangeType(7);
    EXPECT_EQ(show.GetChangeType(), 2);
    show.SetFiles({}, 0);
    EXPECT_TRUE(show.GetCurrentPath().empty());
    show.SetFiles({"/a", "/b"}, 1);
    // The second call adds to the list instead of replacing it: two files are held, so start 1
    // means index 2 + 1 = 3, which is /d.
    show.SetFiles({"/c", "/d"}, 1);  // the start counts from the files already held
    EXPECT_EQ(show.GetCurrentPath(), "/d");
}

TEST_F(SlideShowWindowTest, CorruptFilesAreSkippedAndAllBadCloses) {
    TempFolder temp;
    std::vector<std::string> files = Photos(temp, 2);
    WriteText(temp / "bad.png", "not a picture");
    // The order is now p0, bad, p1, and the show starts on the bad file at index 1. That file is
    // dropped from the list, which leaves two.
    files.insert(files.begin() + 1, temp / "bad.png");
    Make(true, files, 1);
    show.Start();
    EXPECT_TRUE(show.IsRunning());
    EXPECT_EQ(show.GetCurrentPath(), files[2]);  // forward past the bad one
    EXPECT_EQ(show.GetFiles().size(), 2u);
    EXPECT_FALSE(show.IsClosing());
    show.DestroyWindow();

    CSlideShowCtrl bad;
    WriteText(temp / "bad2.jpg", "nor this");
    // With nothing readable, each file is dropped in turn until the list is empty, and the show
    // asks to close instead of running.
    bad.SetFiles({temp / "bad.png", temp / "bad2.jpg"}, 0);
    ASSERT_TRUE(bad.Create(CRect(0, 0, 200, 100), &top, 2));
    bad.Start();
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(bad.IsClosing());
    EXPECT_TRUE(bad.GetFiles().empty());
    EXPECT_TRUE(bad.GetCurrentPath().empty());
}

TEST_F(SlideShowWindowTest, TheFadeRunsOnTheTimerAndPhotosChangeAfterTheDuration) {
    TempFolder temp;
    const std::vector<std::string> files = Photos(temp, 3);
    Make(false, files, 0);
    show.SetChangeType(1);
    show.SetDuration(1000);
    Realise(show);
    show.Start();
    ASSERT_TRUE(show.IsRunning());
    EXPECT_EQ(show.GetTransitionStep(), 0);
    EXPECT_EQ(show.GetPreviousPhoto().GetWidth(), 40);  // the background it fades in from
    Pass(100);
    EXPECT_EQ(show.GetTransitionStep(), 1);  // drawn at half opacity
    Pass(100);
    EXPECT_EQ(show.GetTransitionStep(), -1);  // fully shown: the fade ended
    EXPECT_EQ(show.GetCurrentPath(), files[0]);
    // The fade took 200 ms, so this reaches 900 ms, just short of the 1000 ms duration. The
    // duration counts from the photo's arrival, not from the end of its fade.
    Pass(700);
    EXPECT_EQ(show.GetCurrentPath(), files[0]);
    Pass(100);  // a whole duration after the first photo came
    EXPECT_EQ(show.GetCurrentPath(), files[1]);
    EXPECT_EQ(show.GetTransitionStep(), 0);
    // The second photo is 41 wide, so 40 proves that the outgoing one was kept for the fade.
    EXPECT_EQ(show.GetPreviousPhoto().GetWidth(), 40);  // the photo that fades out

    // Paused, nothing changes; the arrows do nothing in a slide show.
    show.HandleKey(VK_SPACE, 0);
    EXPECT_TRUE(show.IsPaused());
    show.HandleKey(VK_RIGHT, 0);
    // Three durations go by. The step stays at 0 as well, so a pause also freezes a fade that has
    // begun.
    Pass(3000);
    EXPECT_EQ(show.GetCurrentPath(), files[1]);
    EXPECT_EQ(show.GetTransitionStep(), 0);
}

TEST_F(SlideShowWindowTest, OneFileNeverChanges) {
    TempFolder temp;
    Make(false, Photos(temp, 1), 0);
    show.SetChangeType(2);
    Realise(show);
    show.Start();
    // Change type 2 fades in five steps of 100 ms, so 600 ms is enough to finish it.
    Pass(600);
    EXPECT_EQ(show.GetTransitionStep(), -1);
    Pass(10000);
    // With a single file the path could not reveal a change, but a new fade would: the step would
    // leave -1.
    EXPECT_EQ(show.GetTransitionStep(), -1);
    EXPECT_FALSE(show.IsCursorVisible());  // hidden once the pointer rested
    Move(show, 10, 10, false);             // the first move only records the position
    Move(show, 20, 10, false);
    EXPECT_TRUE(show.IsCursorVisible());
}

TEST_F(SlideShowWindowTest, FullScreenKeysStepZoomAndAskForEdit) {
    TempFolder temp;
    const std::vector<std::string> files = Photos(temp, 3);
    Make(true, files, 2);
    show.AllowEdit(true);
    show.Start();
    show.HandleKey(VK_SPACE, 0);  // forward in full screen, wrapping
    EXPECT_EQ(show.GetCurrentPath(), files[0]);
    show.HandleKey(VK_LEFT, 0);
    EXPECT_EQ(show.GetCurrentPath(), files[2]);
    show.HandleKey(VK_UP, 0);
    show.HandleKey(VK_UP, 0);
    // Each press adds 0.25, so two take the zoom from 1.0 to 1.5. Five presses down then reach
    // 0.25, and the other fifteen leave it at that lower limit.
    EXPECT_FLOAT_EQ(show.GetZoom(), 1.5f);
    for (int i = 0; i < 20; ++i) show.HandleKey(VK_DOWN, 0);
    EXPECT_FLOAT_EQ(show.GetZoom(), 0.25f);
    show.HandleKey('3', 0);  // a stretch change resets the zoom
    EXPECT_EQ(show.GetStretchType(), kShowInside);
    EXPECT_FLOAT_EQ(show.GetZoom(), 1.0f);
    EXPECT_FALSE(show.IsEditRequested());
    // Shift with Return both records the edit request and closes the show.
    show.HandleKey(VK_RETURN, MK_SHIFT);
    EXPECT_TRUE(show.IsEditRequested());
    EXPECT_TRUE(show.IsClosing());
}

// The context menu is a plain popup menu: it opens with "Close", never with a band of
// background-pattern swatches, in both modes.
TEST_F(SlideShowWindowTest, TheContextMenuOpensWithCloseAndHoldsNoPatterns) {
    TempFolder temp;
    const std::vector<std::string> files = Photos(temp, 2);
    for (bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "slide show");
        // The same control object serves both modes, so its old window has to go before Make
        // creates the next one.
        if (show.GetSafeHwnd() != nullptr) show.DestroyWindow();
        Make(fullScreen, files, 0);
        std::vector<UINT> ids;
        // The hook sees the menu in place of a user. It notes the item ids and returns 0, so no
        // command is chosen. If the handle had no menu, ids would stay empty and the assertion
        // below would fail.
        AfxSetMenuTestHook([&](HMENU handle) -> UINT {
            CMenu* menu = CMenu::FromHandle(handle);
            for (int i = 0; menu != nullptr && i < int(menu->GetMenuItemCount()); ++i)
                ids.push_back(menu->GetMenuItemID(i));
            return 0;
        });
        show.SendMessage(WM_CONTEXTMENU, WPARAM(show.GetSafeHwnd()), MAKELPARAM(20, 20));
        AfxSetMenuTestHook(nullptr);
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.front(), 1u) << "the first item is Close";
        for (UINT id : ids)
            EXPECT_FALSE(id >= UINT(CBkgImagesPopupMenu::kPatternCommand) &&
                         id < UINT(CBkgImagesPopupMenu::kColorCommand))
                << "a pattern swatch " << id;
        Pass(1000);  // past the guard after a menu
    }
}

TEST_F(SlideShowWindowTest, PressAndReleaseInAZoneActsThere) {
    TempFolder temp;
    Make(true, Photos(temp, 2), 0);
    Realise(show);
    show.Start();
    // In the 400 x 300 window the left edge is zone 1, the right edge zone 2, and the top and
    // bottom edges share zone 3. The middle is zone 0.
    EXPECT_EQ(show.ZoneAt(CPoint(5, 150)), 1);
    EXPECT_EQ(show.ZoneAt(CPoint(395, 150)), 2);
    EXPECT_EQ(show.ZoneAt(CPoint(200, 3)), 3);
    EXPECT_EQ(show.ZoneAt(CPoint(200, 297)), 3);
    EXPECT_EQ(show.ZoneAt(CPoint(200, 150)), 0);
    Press(show, 200, 298);
    EXPECT_EQ(show.GetDragState(), 4);
    Release(show, 200, 150);  // let go elsewhere: nothing
    AfxPumpPending();
    EXPECT_FALSE(show.IsClosing());
    Press(show, 200, 298);
    // The release point differs from the press point but lies in the same zone, and that is enough
    // to close the show.
    Release(show, 210, 299);
    AfxPumpPending();
    EXPECT_TRUE(show.IsClosing());
}

TEST_F(SlideShowWindowTest, MusicLoopsThroughTheShowTimer) {
    TempFolder temp;
    const std::string wav = temp / "tone.wav";
    ASSERT_TRUE(WriteToneWav(wav, 200));
    // A fakesink throws the sound away, so no audio device is needed, and with sync=false it does
    // not wait for the playback clock.
    CMciAudioPlayer::SetAudioSinkDescription("fakesink sync=false");
    {
        CMciAudioPlayer probe;
        WriteText(temp / "noise.wav", "RIFF but nothing more");
        EXPECT_FALSE(probe.Open(temp / "noise.wav"));
        EXPECT_FALSE(probe.Play());
        EXPECT_FALSE(probe.Close());
    }
    Make(false, Photos(temp, 1), 0);
    show.SetMusicPath(wav);
    show.SetMusicAutoPlay(true);
    Realise(show);
    show.Start();
    // The player belongs to the show, a member of the fixture, so this reference stays valid after
    // the window is destroyed below.
    CMciAudioPlayer& player = show.GetMusicPlayer();
    ASSERT_TRUE(player.IsOpen());
    EXPECT_NEAR(double(player.GetLength()), 200.0, 20.0);
    auto waitForEnd = [&] {
        // The player does not follow the fixture's clock, so this waits on the real one. The
        // deadline keeps a stuck player from hanging the test; the position is read again at the
        // end, so a timeout returns false.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (player.GetPosition() < player.GetLength() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        return player.GetPosition() >= player.GetLength();
    };
    ASSERT_TRUE(waitForEnd());
    // Reaching the end does not restart the music by itself. The show's timer has to notice it,
    // and that timer runs only in Pass.
    EXPECT_EQ(show.GetMusicLoopCount(), 0);
    Pass(100);
    EXPECT_EQ(show.GetMusicLoopCount(), 1);
    ASSERT_TRUE(waitForEnd());  // it played again from the start
    Pass(100);
    EXPECT_EQ(show.GetMusicLoopCount(), 2);
    EXPECT_TRUE(player.Pause());
    show.DestroyWindow();
    // Destroying the window closes the player, even one that is paused.
    EXPECT_FALSE(player.IsOpen());
    CMciAudioPlayer::SetAudioSinkDescription("");
}

// n small photos f0.png ... in the folder, listed in the model; the paths of those written.
std::vector<std::string> ListedPhotos(TempFolder& folder, int n, CThumbList& model) {
    std::vector<std::string> all;
    for (int i = 0; i < n; ++i) {
        all.push_back(folder / ("f" + std::to_string(i) + ".png"));
        // A failed write returns before AddFiles, so the model stays unchanged and the callers'
        // size check stops the test.
        if (!WritePhoto(all.back(), 10, 10)) return {};
    }
    model.AddFiles(all);
    return all;
}

TEST(SlideShowFilesTest, ChoosingTheFilesOfAShow) {
    TempFolder temp;
    CThumbList model;
    const std::vector<std::string> all = ListedPhotos(temp, 5, model);
    ASSERT_EQ(all.size(), 5u);
    std::vector<std::string> files;
    int start = -1;
    ChooseShowFiles(model, {2}, 2, files, start);  // one selected: the whole folder from it
    EXPECT_EQ(files, all);
    EXPECT_EQ(start, 2);
    ChooseShowFiles(model, {4, 1, 3}, 3, files, start);  // the selection, in selection order
    EXPECT_EQ(files, (std::vector<std::string>{all[4], all[1], all[3]}));
    // start is a position in the chosen files, not in the model: index 3 stands at position 2 of
    // {4, 1, 3}.
    EXPECT_EQ(start, 2);
    ChooseShowFiles(model, {4, 1, 3}, 0, files, start);  // an unselected index starts at the first
    EXPECT_EQ(start, 0);
    EXPECT_TRUE(RunSlideShowFromList(nullptr, nullptr, 0).empty());
    CThumbList empty;
    EXPECT_TRUE(RunSlideShowFromList(&empty, nullptr, 0).empty());
    // Five photos have the indexes 0 to 4, so 5 is just out of range. Like a null or an empty
    // list, it gives an empty path.
    EXPECT_TRUE(ShowFullScreenFromList(&model, nullptr, 5).empty());
}

// The options are one shared object that a show writes to when it ends, so the stretch types are
// set back after each test.
class SlideShowDialogWindowTest : public WindowFixture {
protected:
    void TearDown() override {
        // The hooks capture the tests' local variables by reference and must not stay installed.
        AfxSetDialogTestHook(nullptr);
        COptions* o = COptions::GetInstance(true);
        o->slideShowStretchType = 1;
        o->fullScreenStretchType = 3;
        WindowFixture::TearDown();
    }
};

TEST_F(SlideShowDialogWindowTest, EachModeKeepsItsOwnStretchTypeAndTellsTheLastPhoto) {
    TempFolder temp;
    CThumbList model;
    const std::vector<std::string> all = ListedPhotos(temp, 3, model);
    ASSERT_EQ(all.size(), 3u);
    COptions* o = COptions::GetInstance(true);
    o->slideShowStretchType = 1;
    o->fullScreenStretchType = 3;
    int seenStretch = -1;
    bool seenFull = false;
    // The hook plays the user while the dialog is up: it notes the state on entry, presses two
    // keys and ends the dialog. The cast holds because the dialogs opened in this test are slide
    // show dialogs.
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& dialog = static_cast<CSlideShowDlg&>(d);
        seenStretch = dialog.GetShow().GetStretchType();
        seenFull = dialog.GetShow().IsFullScreenMode();
        dialog.GetShow().HandleKey('1', 0);
        dialog.GetShow().HandleKey(VK_RIGHT, 0);
        return IDCANCEL;
    });
    EXPECT_EQ(ShowFullScreenFromList(&model, nullptr, 1), all[2]);
    EXPECT_TRUE(seenFull);
    EXPECT_EQ(seenStretch, 3);
    // Key 1 chose stretch type 0. It is stored only under the mode that ran, so the slide show's
    // own value is still 1 here.
    EXPECT_EQ(o->fullScreenStretchType, 0);
    EXPECT_EQ(o->slideShowStretchType, 1);
    EXPECT_EQ(RunSlideShowFromList(&model, nullptr, 1), all[1]);  // the arrows do not step here
    EXPECT_FALSE(seenFull);
    EXPECT_EQ(seenStretch, 1);
    EXPECT_EQ(o->slideShowStretchType, 0);
}

TEST_F(SlideShowDialogWindowTest, PhotosDeletedWhileShownLeaveTheList) {
    TempFolder temp;
    CThumbList model;
    const std::vector<std::string> all = ListedPhotos(temp, 3, model);
    ASSERT_EQ(all.size(), 3u);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& dialog = static_cast<CSlideShowDlg&>(d);
        fs::remove(all[1]);  // as the view's Delete does, through the trash
        dialog.GetShow().HandleKey(VK_RIGHT, 0);
        return IDCANCEL;
    });
    // The show starts at index 0, and the step right finds the second file gone and goes on to the
    // third. When the show ends, the missing file is taken out of the model too.
    EXPECT_EQ(ShowFullScreenFromList(&model, nullptr, 0), all[2]);
    ASSERT_EQ(model.GetCount(), 2);
    EXPECT_EQ(model.GetFilePath(0), all[0]);
    EXPECT_EQ(model.GetFilePath(1), all[2]);
    EXPECT_EQ(model.IndexOf(all[1]), -1);
}

// The trash is found through the environment, which the desktop libraries read once: this test
// runs in a fresh process with a home of its own.
TEST(SlideShowTrashWindowTest, DeleteAsksThenMovesTheShownPhotoToTheTrash) {
    // In the parent process this returns true once the child has run the test; in the child it
    // returns false and the body below runs.
    if (support::run_test_in_child()) return;
    TempFolder temp;
    const std::string home = temp.path();
    // These have to be set before AfxInitUiThread, since values changed after the libraries have
    // read them would have no effect.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
    AfxInitUiThread();
    fs::create_directories(home + "/data");
    fs::create_directories(home + "/pics");
    std::vector<std::string> files;
    for (const char* name : {"a.png", "b.png"}) {
        files.push_back(home + "/pics/" + name);
        ASSERT_TRUE(WritePhoto(files.back(), 30, 20));
    }
    CWnd top;
    ASSERT_TRUE(top.Create("tavix.TestTop", "show", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CSlideShowCtrl show;
    show.SetFullScreenMode(true);
    show.SetFiles(files, 0);
    ASSERT_TRUE(show.Create(CRect(0, 0, 300, 200), &top, 1));
    show.Start();
    std::vector<std::string> asked;
    int answer = IDNO;
    // answer is captured by reference, so changing it later changes the reply to the second key
    // press.
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        asked.push_back(text);
        return answer;
    });
    show.HandleKey(VK_DELETE, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Move \"a.png\" to the trash?");
    // A refusal leaves the file where it was.
    EXPECT_TRUE(FileExists(files[0]));
    answer = IDYES;
    show.HandleKey(VK_DELETE, 0);
    EXPECT_FALSE(FileExists(files[0]));
    // The trash lies in the Trash folder below XDG_DATA_HOME, with the files themselves under
    // files.
    EXPECT_TRUE(fs::exists(home + "/data/Trash/files/a.png"));
    EXPECT_EQ(show.GetCurrentPath(), files[1]);
    EXPECT_EQ(show.GetFiles().size(), 1u);
    AfxSetMessageBoxTestHook(nullptr);
    // No fixture cleans up here, so the child window is destroyed first and then its parent.
    show.DestroyWindow();
    top.DestroyWindow();
}

}  // namespace
