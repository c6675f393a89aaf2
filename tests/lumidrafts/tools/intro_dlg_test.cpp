/*
 * Tests the home page from its pure helpers up to the whole page in a shown window. The helpers,
 * for layout, language menu and dropped files, are checked by plain calls. The page tests share a
 * fixture that replaces the main window, the editor, the clock, the browser and the dialog
 * answers, and point the page's web service at loopback servers. A page test sets its options and
 * service addresses, calls Make to open the page, which starts the version query, and calls Finish
 * to run the message loop until the page is idle. Only then does it check the stored options, the
 * photo file and the recorded calls.
 */
#include "lumidrafts/tools/intro_dlg.h"

#include "lumidrafts/app/main_window.h"
#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/program_version.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/web_address.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/drop_files.h"
#include "lumidrafts/tools/intro_web.h"
#include "lumidrafts/tools/rename_dlg.h"
#include "lumidrafts/tools/splitter_dlg.h"
#include "lumidrafts/tools/version_check.h"

#include "support/temp_dir.h"
#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/common/loopback_server.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// CRect takes its right and bottom edges, so width and height are added here: R(240, 37, 460, 460)
// ends at 700 and 497.
CRect R(int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); }

// The whole composition is 800 wide: the photo's left edge lies 340 to the left of the 460 wide
// launcher. At width 700 the launcher starts at 700 - 460 = 240 and the photo at -100, partly
// outside. At 1000 the spare 200 is halved, giving 100 for the photo and 440 for the launcher.
TEST(IntroLayout, TheCompositionMovesWithTheWidthAndTheStripWithTheScreen) {
    struct Case {
        int w, h, screen;
        CRect launcher, strip, photo, banner;
    } cases[] = {
        // Narrow: only the right block, from the left edge.
        {400, 600, 800, R(0, 37, 460, 460), R(0, 526, 460, 56), R(-340, 117, 300, 300), R(-340, 550, 300, 24)},
        {460, 600, 800, R(0, 37, 460, 460), R(0, 526, 460, 56), R(-340, 117, 300, 300), R(-340, 550, 300, 24)},
        // Between: the photo column slides in from the left.
        {700, 600, 800, R(240, 37, 460, 460), R(240, 526, 460, 56), R(-100, 117, 300, 300), R(-100, 550, 300, 24)},
        {800, 600, 800, R(340, 37, 460, 460), R(340, 526, 460, 56), R(0, 117, 300, 300), R(0, 550, 300, 24)},
        // Wide: centred.
        {1000, 700, 800, R(440, 87, 460, 460), R(440, 576, 460, 56), R(100, 167, 300, 300), R(100, 600, 300, 24)},
        // A short window on a tall screen pulls the strip up, but not into the launcher.
        {800, 520, 800, R(340, 0, 460, 460), R(340, 470, 460, 56), R(0, 80, 300, 300), R(0, 494, 300, 24)},
        // A low screen puts the strip at the top left, 385 wide.
        {1000, 500, 600, R(440, 20, 460, 460), R(58, 29, 385, 56), R(100, 100, 300, 300), R(100, 439, 300, 24)},
    };
    for (const Case& c : cases) {
        const IntroLayout layout = ComputeIntroLayout(c.w, c.h, c.screen);
        const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + " on " + std::to_string(c.screen);
        EXPECT_EQ(layout.launcher, c.launcher) << where;
        EXPECT_EQ(layout.toolStrip, c.strip) << where;
        EXPECT_EQ(layout.photo, c.photo) << where;
        EXPECT_EQ(layout.banner, c.banner) << where;
        // Both small buttons hang on the photo's column and the launcher's top. With the launcher
        // at 37 the photo ends at 417 and the buttons start at 37 + 384 = 421, four pixels below
        // it. Offsets 126 and 156 with a width of 17 put the pair in the middle of the 300 wide
        // photo.
        EXPECT_EQ(layout.refresh, R(c.photo.left + 126, c.launcher.top + 384, 17, 17)) << where;
        EXPECT_EQ(layout.showHide, R(c.photo.left + 156, c.launcher.top + 384, 17, 17)) << where;
    }
}

// The menu is built from a plain state, so no window is needed. The sizes are asserted before the
// items are indexed, because a shorter list would be read past its end.
TEST(IntroLanguageMenu, ItemsFollowTheSystemLanguageAndTheLanguageFile) {
    IntroLanguageState state{"en", "en", "English", "English", "Language file", "/data/lang.txt", false};
    std::vector<IntroLanguageItem> items = BuildIntroLanguageMenu(state);
    // With English as the system language there is no second item.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "English");
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(items[1].code, "file");
    EXPECT_EQ(items[1].text, "Language file - lang.txt");
    // The last field of the state, false here, decides whether the language file can be chosen.
    EXPECT_FALSE(items[1].enabled);
    EXPECT_EQ(items[2].code, "");
    EXPECT_EQ(items[3].code, "guide");

    // The language file is now in use and the system language is not English. That adds the system
    // language as second item and moves the file's item from place 1 to place 2.
    state = {"file", "ko", "Korean", "Anglais", "Fichier", "/data/lang.txt", true};
    items = BuildIntroLanguageMenu(state);
    ASSERT_EQ(items.size(), 5u);
    // The English item shows its name in the current language with "English" behind it, so it can
    // be found from a language the user can't read. When both names are the same, as above, it is
    // written once.
    EXPECT_EQ(items[0].text, "Anglais (English)");
    EXPECT_FALSE(items[0].checked);
    EXPECT_EQ(items[1].code, "ko");
    EXPECT_EQ(items[1].text, "Korean");
    EXPECT_TRUE(items[2].enabled);
    EXPECT_TRUE(items[2].checked);
}

// A suffix is matched without regard to case, and the two answers are independent: a TIF file
// suits both targets and a text file neither.
TEST(IntroDrop, ImagesGoToTheEditorAndCameraFilesToTheRawConverter) {
    struct Case {
        const char* path;
        bool editor, raw;
    } cases[] = {
        {"/p/a.png", true, false}, {"/p/A.JPG", true, false}, {"/p/b.cr2", false, true},
        {"/p/c.TIF", true, true},  {"/p/d.nef", false, true}, {"/p/e.txt", false, false},
    };
    for (const Case& c : cases) {
        const IntroDropAction action = IntroDropActionFor(c.path);
        EXPECT_EQ(action.openInEditor, c.editor) << c.path;
        EXPECT_EQ(action.toRawConverter, c.raw) << c.path;
    }
}

// Registered as the program's editor so that a test can see which paths the page hands over;
// nothing is decoded, so the paths need not exist.
class RecordingEditor : public BitmapExEditorInterface {
public:
    bool OpenImage(BitmapEx&, const std::string&) override { return false; }
    // Reports success, as an editor that opened the file would.
    bool OpenFile(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
    bool HasPhoto() override { return false; }
    bool CopyPhoto(BitmapEx&) override { return false; }
    std::vector<std::string> opened;
};

// Content-Length counts the bytes of the body, so binary picture data passes through whole. The
// connection closes after one reply.
std::string HttpReply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Nothing listens there: a request fails at once.
const char* const kNowhere = "http://127.0.0.1:1/";

// Runs the message loop until the condition holds, and gives up with false after 30 seconds so
// that a lost reply fails the test rather than hanging it. The condition is tested first, so one
// that already holds handles no messages.
bool Pump(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // The call does not wait for a message; the short sleep keeps the loop from using a whole
        // processor while a reply is on its way.
        if (!AfxPumpMessage(false)) g_usleep(1000);
    }
    return true;
}

// The home page in a shown window, hosted by a recording main window with the tabs it switches
// to; the data folder, the service, the browser, the clock and the answers are the test's.
class IntroPageWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself. The options pointer then stays null, which TearDown allows for.
        if (IsSkipped()) return;
        InstallFrameworkWindowSystem();
        setenv(kDataFolderEnv, data.path().c_str(), 1);
        options = COptions::GetInstance(true);
        // The options object is shared by the whole process, so its fields are copied before the
        // first change and put back in TearDown.
        saved = *options;
        options->introPhotoOn = true;
        options->versionName = "";
        // Both services fail at once until a test names its own server, so a test that doesn't
        // care about the network still becomes idle quickly.
        SetIntroServiceBases(kNowhere, kNowhere);
        SetWebPageOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        AfxSetMessageBoxTestHook([this](const std::string& text, UINT) {
            messages.push_back(text);
            return messageAnswer;
        });
        // Stands in for each modal dialog, the options as well as the update notice, so the count
        // covers both. Without an answer set by the test the dialog is cancelled.
        AfxSetDialogTestHook([this](CDialog& d) {
            ++notices;
            return noticeAnswer ? noticeAnswer(d) : IDCANCEL;
        });
        SetMainWindow(&main);
        SetBitmapExEditor(&editor);
    }
    void TearDown() override {
        // Some tests destroy the window themselves, hence the check of the handle. The page goes
        // first, while the editor and main window it may call are still registered.
        if (page && page->GetSafeHwnd() != nullptr) page->DestroyWindow();
        page.reset();
        SetBitmapExEditor(nullptr);
        SetMainWindow(nullptr);
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        SetWebPageOpener(nullptr);
        SetIntroServiceBases("", "");
        // The clock is a lambda that refers to a variable in the test's body, so it must not stay
        // installed for the next test.
        SetIntroClock(nullptr);
        // Only the plain fields are copied back; the object itself stays the same, since others
        // may hold a pointer to it.
        if (options != nullptr) static_cast<COptionsFields&>(*options) = saved;
        // The tool windows the launcher opened go with the process's clean-up entries.
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
        SetWindowSystem(nullptr);
        WindowFixture::TearDown();
    }
    // Opens a fresh page in place of the last one. The version query starts by itself, without a
    // further call, so service addresses and options have to be set before this. A test that calls
    // it again destroys the old window first.
    void Make(int w = 600, int h = 500) {
        page = std::make_unique<CIntroDlg>();
        ASSERT_TRUE(page->Create(&top));
        page->MoveWindow(0, 0, w, h);
        AfxPumpPending();
    }
    // Waits for the query and for a photo download that follows it. Replies are handled on the
    // message loop, so results must not be checked before this returns.
    void Finish() {
        ASSERT_TRUE(Pump([&] { return !page->IsBusy(); }));
    }
    // The form in which the page sends and stores the version: trimmed and with all spaces taken
    // out, so that "0, 0, 0, 1" would become "0,0,0,1".
    static std::string CurrentVersion() {
        std::string v = TrimIntroLine(GetVersionString());
        v.erase(std::remove(v.begin(), v.end(), ' '), v.end());
        return v;
    }
    // The encoded bytes of a one-colour picture, not its pixels. Tests compare them with the
    // stored file to show that a download is kept byte for byte.
    static std::string Png(int w, int h) {
        support::temp_dir scratch;
        BitmapEx photo;
        EXPECT_TRUE(photo.CreateAndFill(w, h, 0xFF3366AA));
        EXPECT_TRUE(photo.Save(scratch / "p.png", false, 90, nullptr));
        return support::temp_dir::read(scratch / "p.png");
    }
    // Empty when there is no stored photo, so one comparison covers both a missing and a different
    // file. The name ends in .jpg whatever the format of the bytes.
    std::string StoredPhoto() const {
        return access((data / "intro.jpg").c_str(), F_OK) == 0 ? support::temp_dir::read(data / "intro.jpg") : "";
    }

    COptions* options = nullptr;
    COptionsFields saved;
    support::temp_dir data;
    // The names are the tabs that launcher items can switch to; the tests look up calls such as
    // "viewer.CanClose" in its log.
    RecordingMainWindow main{{"viewer", "single", "batch", "page", "join", "anigif", "print"}};
    RecordingEditor editor;
    std::unique_ptr<CIntroDlg> page;
    std::vector<std::string> opened, messages;
    int messageAnswer = IDNO;
    // Counts all modal dialogs, not just update notices.
    int notices = 0;
    // May be left empty, which cancels the dialog. A test sets it to press controls in the dialog
    // before answering.
    std::function<int(CDialog&)> noticeAnswer;
};

// The stored version decides the exec part: none stored means a first start, the same one sends
// nothing, and a different one such as 0,0,0,1 means an update.
TEST_F(IntroPageWindowTest, TheVersionQueryTellsAFirstASameAndAnUpdatedStart) {
    const std::string current = CurrentVersion();
    ASSERT_FALSE(current.empty());
    struct Case {
        std::string previous;
        std::string exec;
    } cases[] = {{"", "exec=first&"}, {current, ""}, {"0,0,0,1", "exec=update&"}};
    for (const Case& c : cases) {
        LoopbackServer server({HttpReply("")});
        ASSERT_TRUE(server.Listening());
        SetIntroServiceBases(server.Address("/svc/"), kNowhere);
        options->versionName = c.previous;
        Make();
        // The comparison stops after "langid=", because the value that follows is not fixed by the
        // test.
        const std::string expected = "GET /svc/update.php?app=lumidrafts&version=" + current + "&" + c.exec +
                                     "lang=" + CLangs::GetLanguageCode() + "&langid=";
        EXPECT_EQ(server.WaitForRequest().substr(0, expected.size()), expected) << c.previous;
        // The running version is stored in each case, so the next start counts as the same
        // version.
        EXPECT_EQ(options->versionName, current);
        Finish();
        page->DestroyWindow();
    }
}

// The reply is read by lines: ">i+" is followed by the picture's address and its link, ">a+" by
// the banner's entries. The picture's server is made first, because its address goes into the
// reply.
TEST_F(IntroPageWindowTest, TheReplyBringsThePhotoFromTheServiceAndKeepsItsCopy) {
    const std::string png = Png(40, 30);
    LoopbackServer image({HttpReply(png)});
    const std::string reply = "no news\n>i+\n" + image.Address("/p.png") + "\nhttp://link.test/page\n>a+\n" +
                              "data;Hello;http://news.test/;news;x\n";
    LoopbackServer version({HttpReply(reply)});
    SetIntroServiceBases(version.Address("/"), kNowhere);
    options->introPhotoCount = 3;
    Make();
    // The download starts from the page's handling of the reply: serve the page first.
    Finish();
    EXPECT_EQ(image.WaitForRequest().substr(0, 15), "GET /p.png HTTP");
    EXPECT_TRUE(page->GetRefreshButton().IsWindowEnabled());
    // The stored file holds the downloaded bytes, not the picture as scaled for the view.
    EXPECT_EQ(StoredPhoto(), png);
    // Fitted to the 300 x 300 view.
    EXPECT_EQ(page->GetPhotoView().GetImage().GetHeight(), 225);
    // The count goes up by one with the new photo, from 3 to 4, and picks the photo of a later
    // request. The 40 x 30 picture is shown 300 wide, which makes it 30 * 300 / 40 = 225 high.
    EXPECT_EQ(options->introPhotoCount, 4);
    EXPECT_EQ(options->introPhotoUrl, "http://link.test/page");
    // The reply's first line holds no version notice, so no dialog may come up.
    EXPECT_EQ(notices, 0);
}

TEST_F(IntroPageWindowTest, UndecodableBytesNeverReplaceThePhotoOnShow) {
    // Written before Make, so that the page finds a photo to show when it opens.
    support::temp_dir::write(data / "intro.jpg", Png(20, 10));
    options->introPhotoUrl = "http://old.test/";
    LoopbackServer image({HttpReply("<html>not a picture</html>")});
    LoopbackServer version({HttpReply("x\n>i+\n" + image.Address("/p.jpg") + "\nhttp://link.test/new\n")});
    SetIntroServiceBases(version.Address("/"), kNowhere);
    const std::string before = Png(20, 10);
    Make();
    Finish();
    // Proves that the download did take place; otherwise an unchanged photo would show nothing.
    EXPECT_EQ(image.WaitForRequest().substr(0, 15), "GET /p.jpg HTTP");
    EXPECT_EQ(StoredPhoto(), before);
    EXPECT_EQ(page->GetPhotoView().GetImage().GetHeight(), 150);  // the stored 20 x 10, fitted
    // The link has to stay with its own photo: as the old picture remains, a click must still lead
    // to the old address.
    EXPECT_EQ(options->introPhotoUrl, "http://old.test/");
    // The count moves on even though the picture failed, so the next request asks for a different
    // photo and not for the same broken one.
    EXPECT_EQ(options->introPhotoCount, saved.introPhotoCount + 1);
}

// Only the host is compared, not the port: the other tests serve the picture from a second
// loopback server with its own port, and that one is fetched. A refused address is not kept
// either, so the page's picture address stays empty.
TEST_F(IntroPageWindowTest, AnImageOffTheServiceHostIsNotFetched) {
    LoopbackServer version({HttpReply("x\n>i+\nhttp://elsewhere.test/p.jpg\nhttp://link.test/\n")});
    SetIntroServiceBases(version.Address("/"), kNowhere);
    Make();
    version.WaitForRequest();
    Finish();
    EXPECT_EQ(page->GetPhotoImageAddress(), "");
    EXPECT_EQ(StoredPhoto(), "");
}

TEST_F(IntroPageWindowTest, RefreshAsksForTheNextPhotoByItsCountAndWaitsWhileBusy) {
    {
        // While the version query runs the refresh button is disabled and a refresh asks nothing.
        LoopbackServer holding(std::vector<std::string>{});
        SetIntroServiceBases(holding.Address("/"), kNowhere);
        Make();
        holding.WaitForRequest();
        // The server has the request but no reply to give, so the query stays open for these
        // checks.
        EXPECT_TRUE(page->IsBusy());
        EXPECT_FALSE(page->GetRefreshButton().IsWindowEnabled());
        page->RequestIntroPhoto();
        EXPECT_TRUE(page->IsBusy());
        page->DestroyWindow();
        // Destroying the window has to end the running request as well; the server sees this as
        // the client closing its side.
        EXPECT_TRUE(holding.WaitForClientClose());
    }
    const std::string png = Png(32, 32);
    LoopbackServer image({HttpReply(png)});
    LoopbackServer links({HttpReply(image.Address("/next.png") + "\nhttp://link.test/next\n")});
    // The version query fails at once, which leaves the photo service as the only one that
    // answers.
    SetIntroServiceBases(kNowhere, links.Address("/site/"));
    options->introPhotoCount = 7;
    options->introPhotoOn = false;
    Make();
    Finish();
    EXPECT_FALSE(page->GetPhotoView().IsWindowVisible());
    // One click does two things: it turns the hidden photo back on and asks for the next one.
    page->GetRefreshButton().Click();
    EXPECT_TRUE(options->introPhotoOn);
    EXPECT_TRUE(page->GetPhotoView().IsWindowVisible());
    // The 48 characters end inside "HTTP", so the space after the 7 is compared too and a count
    // such as 70 would not pass.
    EXPECT_EQ(links.WaitForRequest().substr(0, 48), "GET /site/link/image.php?topic=intro&count=7 HTT");
    // Covers two requests in a row: the reply with the picture's address and link, then the
    // picture itself.
    Finish();
    EXPECT_EQ(StoredPhoto(), png);
    EXPECT_EQ(options->introPhotoCount, 8);
}

// Refresh has to stay usable while the photo is hidden, since clicking it is another way to bring
// the photo back.
TEST_F(IntroPageWindowTest, TheShowHideButtonHidesThePhotoButKeepsRefresh) {
    Make();
    Finish();
    EXPECT_TRUE(page->GetPhotoView().IsWindowVisible());
    page->GetShowHideButton().Click();
    EXPECT_FALSE(options->introPhotoOn);
    EXPECT_FALSE(page->GetPhotoView().IsWindowVisible());
    EXPECT_TRUE(page->GetRefreshButton().IsWindowVisible());
    EXPECT_TRUE(page->GetRefreshButton().IsWindowEnabled());
    page->GetShowHideButton().Click();
    EXPECT_TRUE(page->GetPhotoView().IsWindowVisible());
}

// The banner needs entries to run, so the reply with its two lines is handled before the tab is
// shown.
TEST_F(IntroPageWindowTest, ShowingThePageRunsTheStripAndTheBannerAndLeavingItStopsThem) {
    LoopbackServer version({HttpReply("x\n>a+\ndata;One;;;\ndata;Two;;;\n")});
    SetIntroServiceBases(version.Address("/"), kNowhere);
    Make();
    Finish();
    page->OnTabShow();
    EXPECT_TRUE(page->GetToolStrip().IsAnimating());
    EXPECT_TRUE(page->GetBanner().IsRunning());
    page->OnTabHide();
    EXPECT_FALSE(page->GetToolStrip().IsAnimating());
    EXPECT_FALSE(page->GetBanner().IsRunning());
}

TEST_F(IntroPageWindowTest, TheNoticeOpensTheDownloadAndClosesThePagesUnlessBlocked) {
    // Larger than a signed 32-bit number can hold (2147483647), so a time cut to 32 bits on its
    // way would show up in the comparisons.
    int64_t now = 4'000'000'000;
    // The page reads the time through this function, so the limits below can be tested to the
    // second.
    SetIntroClock([&] { return now; });
    const std::string line = "-VERSION;http://get.test/new;x\n";
    struct Case {
        // The notice stays away until this second and during it: a block of now - 1 has passed,
        // while one equal to now still holds.
        int64_t block;
        bool shown;
    } cases[] = {{now - 1, true}, {now, false}, {now + 100, false}};
    for (const Case& c : cases) {
        LoopbackServer version({HttpReply(line)});
        SetIntroServiceBases(version.Address("/"), kNowhere);
        options->updateBlockTime = c.block;
        notices = 0;
        // The records live as long as the fixture, so each round has to clear what the last one
        // left.
        opened.clear();
        main.log.clear();
        // OK stands for accepting the update: the download address is opened and the pages are
        // closed.
        noticeAnswer = [](CDialog&) { return IDOK; };
        Make();
        Finish();
        EXPECT_EQ(notices, c.shown ? 1 : 0) << c.block;
        EXPECT_EQ(opened, c.shown ? std::vector<std::string>{"http://get.test/new"} : std::vector<std::string>{});
        // OK runs the close chain before the quit.
        const bool closed = std::find(main.log.begin(), main.log.end(), "print.OnClose") != main.log.end();
        EXPECT_EQ(closed, c.shown) << c.block;
        page->DestroyWindow();
    }
}

TEST_F(IntroPageWindowTest, TheNoticesBoxBlocksForAWeekAndAHostileAddressShowsNothing) {
    int64_t now = 4'000'000'000;
    SetIntroClock([&] { return now; });
    options->updateBlockTime = 0;
    noticeAnswer = [](CDialog& d) {
        auto& notice = static_cast<CUpdateDlg&>(d);
        // Setting the box disables OK, yet the answer can still be IDOK. The page therefore has to
        // look at the box first: it stores the block and does not open the download.
        notice.GetSkipBox().Click();
        EXPECT_FALSE(notice.GetOkButton().IsWindowEnabled());
        return IDOK;  // Enter with the box set
    };
    LoopbackServer version({HttpReply("-VERSION;http://get.test/new;x\n")});
    SetIntroServiceBases(version.Address("/"), kNowhere);
    Make();
    Finish();
    EXPECT_EQ(notices, 1);
    // 604800 seconds are 7 * 24 * 3600, one week.
    EXPECT_EQ(options->updateBlockTime, now + 604800);
    EXPECT_TRUE(opened.empty());
    page->DestroyWindow();

    // The block from the first half has to be lifted, or it alone would keep the notice away and
    // the address would not be tested.
    options->updateBlockTime = 0;
    notices = 0;
    // A file address in the notice suppresses the dialog itself, not just the opening of the
    // address.
    LoopbackServer hostile({HttpReply("-VERSION;file:///bin/sh;x\n")});
    SetIntroServiceBases(hostile.Address("/"), kNowhere);
    Make();
    Finish();
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(opened.empty());
}

// Of the 13 items six open tool windows and the other seven switch tabs, one for each name given
// to the recording main window. Tabs are checked through its log and current tab.
TEST_F(IntroPageWindowTest, EachLauncherItemReachesItsTabOrToolWindow) {
    Make(1000, 600);
    Finish();
    OmenuCtrl& launcher = page->GetLauncher();
    Realise(launcher);
    ASSERT_EQ(launcher.GetItemCount(), 13);
    for (int i = 0; i < launcher.GetItemCount(); ++i) {
        const OmenuItem& item = launcher.GetItem(i);
        main.log.clear();
        // The item's own position is used, so the test doesn't depend on how the launcher arranges
        // its items.
        Press(launcher, item.x, item.y);
        Release(launcher, item.x, item.y);
        AfxPumpPending();
        const bool tab = item.name != "splitter" && item.name != "capture" && item.name != "color" &&
                         item.name != "raw" && item.name != "rename" && item.name != "paper";
        if (tab) {
            EXPECT_EQ(main.GetCurrentTabName(), item.name);
            EXPECT_NE(std::find(main.log.begin(), main.log.end(), "strip.select " + item.name), main.log.end());
        }
    }
    CSplitterDlg* splitter = ShowSplitterTool();
    EXPECT_TRUE(splitter->IsWindowVisible());
    CRenameDlg* rename = ShowRenameTool();
    EXPECT_TRUE(rename->IsWindowVisible());
    splitter->DestroyWindow();
    rename->DestroyWindow();
}

// A tool has at most one window: a second action brings back the same one, which the equal
// pointers show.
TEST_F(IntroPageWindowTest, ToolActionsOpenTheirWindowsOnce) {
    Make();
    Finish();
    page->OnIntroAction("splitter");
    CSplitterDlg* splitter = ShowSplitterTool();
    page->OnIntroAction("splitter");
    EXPECT_EQ(ShowSplitterTool(), splitter);
    EXPECT_TRUE(splitter->IsWindowVisible());
    page->OnIntroAction("rename");
    EXPECT_TRUE(ShowRenameTool()->IsWindowVisible());
    splitter->DestroyWindow();
    ShowRenameTool()->DestroyWindow();
    // The background's band opens the web site.
    page->OnIntroAction("bgclick");
    EXPECT_EQ(opened, std::vector<std::string>{CLangs::GetWebSiteUrl()});
    // An unknown action is ignored: the main window's log stays empty.
    page->OnIntroAction("no such action");
    EXPECT_TRUE(main.log.empty());
    // The options run modally; their switch of the circular menu comes back as "omenurefresh".
    page->OnIntroAction("options");
    // The options dialog is answered by the fixture's hook, which counts it and cancels it.
    EXPECT_EQ(notices, 1);
    const OmenuCtrl& launcher = page->GetLauncher();
    // 230 is half of the launcher's 460 pixels, so the first item stands at the middle of the
    // width.
    EXPECT_EQ(launcher.GetItem(0).x, 230);  // the circle starts at the top
    EXPECT_EQ(launcher.GetBackgroundOpacity(), 100);
    options->introCircularMenuOn = false;
    page->OnIntroAction("omenurefresh");
    // The grid covers the background's middle, which then shows faintly.
    EXPECT_EQ(launcher.GetBackgroundOpacity(), 20);
    // A grid of 90 x 100 cells: five columns in 460 pixels.
    EXPECT_EQ(launcher.GetItem(0).y, launcher.GetItem(4).y);
    // Item 5 is the first of the second row: 460 / 90 leaves room for five whole cells, so items 0
    // to 4 fill the first.
    EXPECT_EQ(launcher.GetItem(5).y, launcher.GetItem(0).y + 100);
    EXPECT_EQ(launcher.GetItem(1).x, launcher.GetItem(0).x + 90);
    options->introCircularMenuOn = true;
    // Switching back restores the full background, so the menu's form can change both ways while
    // the page is open.
    page->OnIntroAction("omenurefresh");
    EXPECT_EQ(launcher.GetBackgroundOpacity(), 100);
}

TEST_F(IntroPageWindowTest, DroppedFilesOpenInTheEditorOnceThePageIsLaidOut) {
    Make();
    Finish();
    EXPECT_TRUE(page->AcceptsDrops());
    EXPECT_TRUE(AfxDropFiles(page.get(), {"/p/a.png", "/p/b.png"}, CPoint(5, 5)));
    EXPECT_TRUE(AfxDropFiles(page.get(), {"/p/c.cr2"}, CPoint(5, 5)));
    EXPECT_TRUE(AfxDropFiles(page.get(), {"/p/d.tif"}, CPoint(5, 5)));
    // Only the first file of a drop is opened, so b.png is missing. The camera file c.cr2 is not
    // one for the editor, while d.tif is.
    EXPECT_EQ(editor.opened, (std::vector<std::string>{"/p/a.png", "/p/d.tif"}));
    // Without the editor page a drop does nothing.
    SetBitmapExEditor(nullptr);
    // The drop is still reported as taken, although there is no editor to receive the file.
    EXPECT_TRUE(AfxDropFiles(page.get(), {"/p/e.png"}, CPoint(5, 5)));
    EXPECT_EQ(editor.opened.size(), 2u);
}

// Ctrl alone must do nothing; the report needs both keys, which keeps it from coming up by
// accident.
TEST_F(IntroPageWindowTest, ARightClickWithCtrlAndShiftShowsTheDiagnosticsReport) {
    Make();
    Finish();
    page->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(5, 5));
    EXPECT_TRUE(messages.empty());
    page->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL | MK_SHIFT, MAKELPARAM(5, 5));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].empty());
}

TEST_F(IntroPageWindowTest, ChoosingALanguageAsksThenRestartsThroughTheCloseChain) {
    Make();
    Finish();
    // Choosing the language already in use asks nothing and closes nothing.
    page->ChooseLanguage(CLangs::GetLanguageCode());
    EXPECT_TRUE(messages.empty());
    // Picks a code that is sure to differ from the current one, whatever language the test runs
    // in.
    const std::string other = CLangs::GetLanguageCode() == "en" ? "file" : "en";
    messageAnswer = IDNO;
    page->ChooseLanguage(other);
    EXPECT_EQ(messages.size(), 1u);
    // After No the pages are not even asked whether they can close.
    EXPECT_TRUE(main.log.empty());
    messageAnswer = IDYES;
    page->ChooseLanguage(other);
    ASSERT_FALSE(main.log.empty());
    // The order matters: the pages are asked first and the restart comes last, so a page can still
    // stop it.
    EXPECT_EQ(main.log.back(), "restart " + other);
    EXPECT_EQ(main.log.front(), "viewer.CanClose");
    // A page that refuses to close keeps the program and its language.
    main.log.clear();
    // One refusal is enough: the answer to the question is still Yes, but the restart is not
    // reached.
    main.Page("single").m_mayClose = false;
    page->ChooseLanguage(other);
    EXPECT_EQ(std::count(main.log.begin(), main.log.end(), "restart " + other), 0);
}

}  // namespace
