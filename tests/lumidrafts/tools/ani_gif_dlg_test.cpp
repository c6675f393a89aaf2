#include "lumidrafts/tools/ani_gif_dlg.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"
#include "support/temp_dir.h"

#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <gif_lib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace anigif_ids;
namespace fs = std::filesystem;

TEST(AniGifPage, PreviewPagePutsTheGifInAsAnEscapedFileAddress) {
    const struct {
        const char* path;
        const char* src;
    } cases[] = {
        {"/tmp/anigif.gif", "file:///tmp/anigif.gif"},
        // A blank and characters a file name may hold that would end the attribute or start a tag.
        {"/home/a b/x\"y<z>.gif", "file:///home/a%20b/x%22y%3Cz%3E.gif"},
        // What the address keeps unescaped is still escaped for the page.
        {"/data/Tom & Jerry's/anigif.gif", "file:///data/Tom%20&amp;%20Jerry&#39;s/anigif.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CAniGifDlg::PreviewHtml(c.path),
                  std::string("<html><title>Lumidrafts</title><body><img src=\"") + c.src + "\"></body></html>");
    }
    // Only an absolute path makes an address.
    EXPECT_EQ(CAniGifDlg::PreviewHtml("relative/anigif.gif"), "");
}

TEST(AniGifPage, DisplayTimesReadAndShowInHundredths) {
    const struct {
        int delay;
        const char* text;
    } shown[] = {{50, "0.50 "}, {7, "0.07 "}, {100, "1.00 "}, {3000, "30.00 "}};
    for (const auto& s : shown) EXPECT_EQ(CAniGifDlg::DelayText(s.delay), s.text);
    const struct {
        const char* text;
        int delay;
    } typed[] = {{"120", 120}, {"1,200", 1200}, {" 7", 7}, {"", -1}, {"abc", -1}, {"-3", -3}};
    for (const auto& t : typed) EXPECT_EQ(CDelayDlg::ParseDelay(t.text), t.delay) << t.text;
}

// Runs a function when the message it was posted with is served: inside the pumping of a build.
class Prober : public CWnd {
public:
    static constexpr UINT kProbe = WM_APP + 41;
    std::function<void()> probe;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kProbe && probe) {
            probe();
            return 0;
        }
        return CWnd::OnMessage(message, wParam, lParam);
    }
};

// The page of a recording main window in a shown top-level window, with its own data, cache and
// photo folders; timers on a clock the test moves; dialogs and message boxes answered by the
// framework's test hooks.
class AniGifTabWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        for (const char* sub : {"data", "cache", "photos"}) fs::create_directory(dir / sub);
        setenv(kDataFolderEnv, (dir / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        options->aniCanvasType = 0;
        options->aniDelay = 50;
        options->aniStretchType = 2;
        options->aniBkgIndex = -1;
        AfxSetUiClock([this] { return now; });
        ASSERT_TRUE(
            host.Create("lumidrafts.AniGifHost", "anigif", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0));
        main.AddPage(&tab);
        tab.openPage = [this](const std::string& html) {
            opened.push_back(html);
            return true;
        };
        ASSERT_TRUE(tab.Create(&host));
        tab.MoveWindow(0, 0, 1000, 700);
        tab.OnTabShow();
    }
    void TearDown() override {
        AfxSetMenuTestHook(nullptr);
        if (tab.GetSafeHwnd() != nullptr) tab.DestroyWindow();
        if (host.GetSafeHwnd() != nullptr) host.DestroyWindow();
        AfxSetUiClock(nullptr);
        DialogWindowTest::TearDown();
        CCleanUp::DeleteAll();
        for (const char* name : {kDataFolderEnv, "XDG_CACHE_HOME"}) unsetenv(name);
    }
    std::string WritePhoto(const std::string& name, int w, int h, uint32_t argb) {
        BitmapEx photo;
        photo.CreateAndFill(w, h, argb);
        const std::string path = dir / ("photos/" + name);
        EXPECT_TRUE(photo.Save(path, false, 95, nullptr));
        return path;
    }
    // Three solid photos of 40 x 30: red, green, blue.
    void AddThree() {
        tab.OnDropFiles(nullptr, {WritePhoto("r.png", 40, 30, 0xFFFF0000), WritePhoto("g.png", 40, 30, 0xFF00FF00),
                                  WritePhoto("b.png", 40, 30, 0xFF0000FF)});
        ASSERT_EQ(tab.GetStrip().GetFrameCount(), 3);
    }
    // The file dialog answers with that path.
    void AnswerSaveWith(const std::string& path) {
        AfxSetDialogTestHook([path](CDialog& d) {
            auto* file = dynamic_cast<CFileDialog*>(&d);
            if (file == nullptr) return IDCANCEL;
            file->SetChosenFiles({path}, 0);
            return IDOK;
        });
    }
    void Advance(int ms) {
        now += ms;
        AfxPumpPending();
    }
    bool Enabled(int id) { return tab.GetControl(id)->IsWindowEnabled() != FALSE; }
    bool Shown(int id) { return tab.GetControl(id)->IsWindowVisible() != FALSE; }
    std::string TextOf(int id) { return GetWindowString(tab.GetControl(id)); }
    void Key(UINT key) {
        MSG msg{};
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        msg.hwnd = tab.GetStrip().GetSafeHwnd();
        tab.PreTranslateMessage(&msg);
    }

    support::temp_dir dir;
    int64_t now = 1000;
    CWnd host;
    RecordingMainWindow main{{"home"}};
    CAniGifDlg tab;
    std::vector<std::string> opened;
};

// The colour of each image of a GIF, read at its centre through the global colour table.
struct DecodedGif {
    int width = 0, height = 0, images = 0;
    std::vector<uint32_t> centres;  // 0xRRGGBB
    std::vector<int> delays;
};

bool DecodeGif(const std::string& path, DecodedGif& out) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return false;
    bool ok = DGifSlurp(gif) == GIF_OK && gif->SColorMap != nullptr;
    if (ok) {
        out.width = gif->SWidth;
        out.height = gif->SHeight;
        out.images = gif->ImageCount;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            const int x = image.ImageDesc.Width / 2, y = image.ImageDesc.Height / 2;
            const GifColorType& c = gif->SColorMap->Colors[image.RasterBits[y * image.ImageDesc.Width + x]];
            out.centres.push_back(uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue);
            GraphicsControlBlock block;
            out.delays.push_back(DGifSavedExtensionToGCB(gif, i, &block) == GIF_OK ? block.DelayTime : -1);
        }
    }
    DGifCloseFile(gif, &error);
    return ok;
}

// Near enough for a colour that went through a 6-bit palette.
bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
    return true;
}

TEST_F(AniGifTabWindowTest, AnEmptyPageOffersNothingToSaveOrPlay) {
    EXPECT_EQ(tab.GetTabName(), "anigif");
    for (int id : {kSave, kWebPreview, kClear, kPlay, kStop, kDelete}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(kAdd));
    EXPECT_EQ(TextOf(kCounter), "");
    EXPECT_EQ(TextOf(kCanvasWidth), "");
    EXPECT_EQ(TextOf(kDefaultTime), "0.50 " + LangText("second"));
    EXPECT_EQ(TextOf(kRatioEdit), "100%");
    // Nothing to build: no question, no file, no message.
    EXPECT_FALSE(tab.SaveGif());
    EXPECT_FALSE(tab.ShowWebPreview());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(tab.CanClose());
}

TEST_F(AniGifTabWindowTest, AddedPhotosBecomeFramesAndTheCanvasFollowsTheSizeRule) {
    tab.OnDropFiles(nullptr, {WritePhoto("a.png", 40, 30, 0xFF804020), WritePhoto("b.png", 60, 20, 0xFF208040),
                              WritePhoto("c.png", 20, 50, 0xFF204080)});
    CAniGifCtrl& strip = tab.GetStrip();
    ASSERT_EQ(strip.GetFrameCount(), 3);
    EXPECT_EQ(strip.GetSelection(), (std::vector<int>{0, 1, 2}));
    for (int id : {kSave, kWebPreview, kClear, kPlay, kStop, kDelete}) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(TextOf(kCounter), "1/3");

    const struct {
        int type;
        const char* width;
        const char* height;
    } rules[] = {{0, "40", "30"}, {1, "60", "50"}, {2, "20", "20"}};
    for (const auto& r : rules) {
        SCOPED_TRACE(r.type);
        tab.SetCanvasType(r.type);
        EXPECT_EQ(TextOf(kCanvasWidth), r.width);
        EXPECT_EQ(TextOf(kCanvasHeight), r.height);
        EXPECT_TRUE(Shown(kCanvasWidth));
        EXPECT_FALSE(Shown(kUserWidth));
        EXPECT_TRUE(Enabled(kRatioSlider));
    }
    // The ratio scales the computed size.
    tab.SetCanvasType(0);
    tab.SetRatio(50);
    EXPECT_EQ(TextOf(kCanvasWidth), "20");
    EXPECT_EQ(TextOf(kCanvasHeight), "15");

    // The user size: its combos instead, the ratio out of reach and out of the size.
    tab.SetCanvasType(3);
    EXPECT_EQ(options->aniCanvasType, 3);
    EXPECT_TRUE(Shown(kUserWidth));
    EXPECT_TRUE(Enabled(kUserWidth));
    EXPECT_FALSE(Shown(kCanvasWidth));
    EXPECT_FALSE(Enabled(kRatioSlider));
    EXPECT_FALSE(Enabled(kRatioEdit));
    EXPECT_EQ(strip.GetSettings().GetWidth(), strip.GetSettings().userWidth);

    // The fill modes are one choice; stretching has no alignment.
    auto radio = [this](int id) { return static_cast<CButton*>(tab.GetControl(id)); };
    EXPECT_EQ(radio(kImageFull)->GetCheck(), 1);
    radio(kStretch)->Click();
    EXPECT_EQ(options->aniStretchType, 0);
    EXPECT_EQ(radio(kStretch)->GetCheck(), 1);
    EXPECT_EQ(radio(kImageFull)->GetCheck(), 0);
    EXPECT_FALSE(Enabled(kAlign));
    radio(kImageFullFine)->Click();
    EXPECT_EQ(options->aniStretchType, 3);
    EXPECT_EQ(radio(kStretch)->GetCheck(), 0);
    tab.SetStretchType(2);
    EXPECT_EQ(radio(kImageFull)->GetCheck(), 1);
    EXPECT_EQ(radio(kImageFullFine)->GetCheck(), 0);
    EXPECT_EQ(options->aniStretchType, 2);
    EXPECT_TRUE(Enabled(kAlign));

    // Home, End and Delete act on the strip's selection.
    tab.SetCanvasType(0);
    Key(VK_HOME);
    EXPECT_EQ(strip.GetSelection(), std::vector<int>{0});
    Key(VK_END);
    EXPECT_EQ(strip.GetSelection(), std::vector<int>{2});
    // Delete in the ratio box edits the box.
    tab.GetControl(kRatioEdit)->SetFocus();
    Key(VK_DELETE);
    EXPECT_EQ(strip.GetFrameCount(), 3);
    strip.SetFocus();
    Key(VK_DELETE);
    EXPECT_EQ(strip.GetFrameCount(), 2);
    EXPECT_FALSE(Enabled(kDelete));
    EXPECT_EQ(tab.GetDefaultFolder(), dir / "photos/");
}

TEST_F(AniGifTabWindowTest, TheDisplayTimeDialogRefusesTimesOutOfRange) {
    AddThree();
    const std::string range =
        FormatString(LangFormat("anigif.outofdisplaytimerange", "between %d and %d").c_str(), 1, 3000);
    int asked = 0;
    AfxSetDialogTestHook([&](CDialog& d) {
        auto* dialog = dynamic_cast<CDelayDlg*>(&d);
        if (dialog == nullptr) return IDCANCEL;
        ++asked;
        // From the button with a selection: all frames is the proposed choice.
        EXPECT_EQ(Text(d, CDelayDlg::kEdit), "50");
        EXPECT_TRUE(::Enabled(d, CDelayDlg::kSelected));
        EXPECT_EQ(Check(d, CDelayDlg::kAll), 1);
        for (const char* bad : {"0", "3001", "none"}) {
            Type(d, CDelayDlg::kEdit, bad);
            dialog->OnOK();
            EXPECT_EQ(messages.back(), range) << bad;
        }
        EXPECT_EQ(messages.size(), 3u);
        Type(d, CDelayDlg::kEdit, "1,20");
        return IDOK;
    });
    tab.ShowDelayDialog(false);
    EXPECT_EQ(asked, 1);
    // Every frame and the default take the time, which the settings keep.
    EXPECT_EQ(options->aniDelay, 120);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tab.GetStrip().GetFrameDelay(i), 120);
    EXPECT_EQ(TextOf(kDefaultTime), "1.20 " + LangText("second"));

    // From the strip with a selection: the selected frames first, with the first one's time.
    tab.GetStrip().SetSelection({1});
    AfxSetDialogTestHook([&](CDialog& d) {
        if (dynamic_cast<CDelayDlg*>(&d) == nullptr) return IDCANCEL;
        EXPECT_EQ(Check(d, CDelayDlg::kSelected), 1);
        Type(d, CDelayDlg::kEdit, "7");
        return IDOK;
    });
    tab.OnMenuCommand(&tab.GetStrip(), "delay", "");
    EXPECT_EQ(tab.GetStrip().GetFrameDelay(0), 120);
    EXPECT_EQ(tab.GetStrip().GetFrameDelay(1), 7);
    EXPECT_EQ(options->aniDelay, 120);
}

TEST_F(AniGifTabWindowTest, TheDisplayTimeDialogShowsItsTextsWhole) {
    AddThree();
    int asked = 0;
    AfxSetDialogTestHook([&](CDialog& d) {
        if (dynamic_cast<CDelayDlg*>(&d) == nullptr) return IDCANCEL;
        ++asked;
        auto box = [&d](int id) {
            CRect r;
            d.GetDlgItem(id)->GetWindowRect(&r);
            return r;
        };
        // One-line texts: as wide as they need.
        for (int id : {CDelayDlg::kLabel, CDelayDlg::kSelected, CDelayDlg::kAll}) {
            int minimum = 0, natural = 0;
            gtk_widget_get_preferred_width(d.GetDlgItem(id)->GetWidget(), &minimum, &natural);
            EXPECT_LE(natural, box(id).Width()) << "text " << id << " is cut off";
        }
        // The note wraps: every line of it fits in its height.
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_height_for_width(d.GetDlgItem(CDelayDlg::kNote)->GetWidget(),
                                                  box(CDelayDlg::kNote).Width(), &minimum, &natural);
        EXPECT_LE(natural, box(CDelayDlg::kNote).Height()) << "the note's last line is cut off";
        // The buttons stay inside the window, below the note.
        CRect client;
        d.GetClientRect(&client);
        d.ClientToScreen(&client);
        for (int id : {IDOK, IDCANCEL}) {
            EXPECT_LE(box(id).right, client.right);
            EXPECT_GE(box(id).top, box(CDelayDlg::kNote).bottom);
        }
        return IDCANCEL;
    });
    tab.ShowDelayDialog(false);
    EXPECT_EQ(asked, 1);
}

TEST_F(AniGifTabWindowTest, TheAlignmentCaptionShowsAllItsLines) {
    GtkWidget* caption = tab.GetControl(kAlignLabel)->GetWidget();
    ASSERT_TRUE(PumpUntilTrue([](GtkWidget* w) { return gtk_widget_get_allocated_height(w) > 1; }, caption));
    // The caption wraps beside its drop list; every line of it is inside its box.
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height_for_width(caption, gtk_widget_get_allocated_width(caption), &minimum, &natural);
    EXPECT_LE(natural, gtk_widget_get_allocated_height(caption)) << TextOf(kAlignLabel) << " is cut off";
}

TEST_F(AniGifTabWindowTest, SaveWritesTheFramesInOrderAsAGifThatGiflibReads) {
    AddThree();
    // The middle frame slides into the last one: 1 + 10 + 1 images.
    tab.GetStrip().SetSelection({1});
    tab.OnMenuCommand(&tab.GetStrip(), "transition", "4");
    EXPECT_EQ(tab.GetStrip().GetFrameEffect(1), 4);

    const std::string target = dir / "photos/out.gif";
    std::string proposed;
    AfxSetDialogTestHook([&](CDialog& d) {
        auto* file = dynamic_cast<CFileDialog*>(&d);
        if (file == nullptr) return IDCANCEL;
        proposed = file->GetInitialFileName();
        file->SetChosenFiles({target}, 0);
        return IDOK;
    });
    ASSERT_TRUE(tab.SaveGif()) << (messages.empty() ? "" : messages.front());
    EXPECT_EQ(fs::path(proposed).filename(), "anigif");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], FormatString(LangFormat("anigif.savesuccess", "%s").c_str(),
                                        FormatByteSize(int32_t(fs::file_size(target))).c_str()));

    DecodedGif gif;
    ASSERT_TRUE(DecodeGif(target, gif));
    EXPECT_EQ(gif.width, 40);
    EXPECT_EQ(gif.height, 30);
    ASSERT_EQ(gif.images, 12);
    EXPECT_TRUE(Near(gif.centres[0], 0xFF0000));
    EXPECT_TRUE(Near(gif.centres[1], 0x00FF00));
    EXPECT_TRUE(Near(gif.centres[11], 0x0000FF));
    EXPECT_EQ(gif.delays[0], 50);
    EXPECT_EQ(gif.delays[2], 7);
    EXPECT_TRUE(tab.CanClose());
}

TEST_F(AniGifTabWindowTest, CloseAndAnotherBuildAreRefusedWhileTheGifIsBuilt) {
    AddThree();
    Prober prober;
    ASSERT_TRUE(prober.Create("lumidrafts.AniGifProbe", "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    bool probed = false;
    prober.probe = [&] {
        probed = true;
        EXPECT_TRUE(tab.IsBuilding());
        EXPECT_FALSE(tab.CanClose());
        EXPECT_FALSE(main.ClosePages());
        // A second save asked for meanwhile does nothing, and the frames keep still.
        EXPECT_FALSE(tab.BuildGif(dir / "photos/second.gif"));
        tab.OnMenuCommand(&tab.GetStrip(), "remove", "");
        tab.OnDropFiles(nullptr, {dir / "photos/r.png"});
        tab.SendMessage(WM_COMMAND, MAKEWPARAM(kDelete, BN_CLICKED), 0);
        EXPECT_EQ(tab.GetStrip().GetFrameCount(), 3);
    };
    const std::string target = dir / "photos/built.gif";
    AnswerSaveWith(target);
    ASSERT_TRUE(::PostMessage(prober.GetSafeHwnd(), Prober::kProbe, 0, 0));
    EXPECT_TRUE(tab.SaveGif());
    EXPECT_TRUE(probed);
    EXPECT_FALSE(fs::exists(dir / "photos/second.gif"));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(tab.IsBuilding());
    EXPECT_TRUE(tab.CanClose());
    EXPECT_TRUE(main.ClosePages());
    prober.DestroyWindow();
}

TEST_F(AniGifTabWindowTest, AGifThatCannotBeWrittenIsReported) {
    AddThree();
    // A file stands where the folder would have to be.
    std::ofstream(dir / "plain") << "not a folder";
    const std::string target = dir / "plain/out.gif";
    AnswerSaveWith(target);
    EXPECT_FALSE(tab.SaveGif());
    EXPECT_FALSE(fs::exists(target));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], LangText("save.failtosavereadonly"));
}

TEST_F(AniGifTabWindowTest, TheBrowserPreviewIsWrittenInTheDataFolderAndGoesWithThePage) {
    // A data folder whose name needs escaping in an address and in a page.
    const std::string data = dir / "Tom & Jerry's data";
    fs::create_directory(data);
    setenv(kDataFolderEnv, data.c_str(), 1);
    AddThree();
    ASSERT_TRUE(tab.ShowWebPreview()) << (messages.empty() ? "" : messages.front());
    const std::string gif = data + "/anigif.gif", html = data + "/anigif.html";
    ASSERT_EQ(opened, std::vector<std::string>{html});
    EXPECT_EQ(support::temp_dir::read(html), CAniGifDlg::PreviewHtml(gif) + "\n");
    EXPECT_NE(support::temp_dir::read(html).find("Tom%20&amp;%20Jerry&#39;s%20data/anigif.gif\""), std::string::npos);
    DecodedGif decoded;
    EXPECT_TRUE(DecodeGif(gif, decoded));
    EXPECT_EQ(decoded.images, 3);

    // Closing the program takes the preview files away.
    EXPECT_TRUE(main.ClosePages());
    EXPECT_FALSE(fs::exists(gif));
    EXPECT_FALSE(fs::exists(html));

    // No data folder to write to: the build's message, nothing opened.
    setenv(kDataFolderEnv, (dir / "plain-file").c_str(), 1);
    std::ofstream(dir / "plain-file") << "x";
    opened.clear();
    EXPECT_FALSE(tab.ShowWebPreview());
    EXPECT_TRUE(opened.empty());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), LangText("anigif.gifcreationfail"));
}

TEST_F(AniGifTabWindowTest, ThePreviewAnimatesOnTheClockThroughTransitions) {
    AddThree();
    tab.GetStrip().SetSelection({0});
    tab.OnMenuCommand(&tab.GetStrip(), "transition", "1");
    ASSERT_TRUE(tab.IsRunning());
    // Restart from the first frame.
    tab.Stop();
    EXPECT_FALSE(tab.IsRunning());
    tab.Play();
    EXPECT_EQ(tab.GetPreviewIndex(), 0);
    EXPECT_EQ(tab.GetPreviewStep(), 0);
    // Frame 0 shows for its 50/100 s, then its transition runs in steps of 70 ms.
    Advance(499);
    EXPECT_EQ(tab.GetPreviewStep(), 0);
    Advance(1);
    EXPECT_EQ(tab.GetPreviewStep(), 10);
    for (int step = 20; step <= 90; step += 10) {
        Advance(70);
        EXPECT_EQ(tab.GetPreviewStep(), step);
    }
    Advance(70);
    EXPECT_EQ(tab.GetPreviewIndex(), 1);
    EXPECT_EQ(tab.GetPreviewStep(), 0);
    EXPECT_EQ(TextOf(kCounter), "2/3");
    // Frame 1 has no effect: frame 2 follows at once after its time.
    Advance(500);
    EXPECT_EQ(tab.GetPreviewIndex(), 2);
    EXPECT_EQ(TextOf(kCounter), "3/3");

    // Stopped, the preview keeps still and shows the selection.
    tab.Stop();
    Advance(5000);
    EXPECT_EQ(tab.GetPreviewIndex(), 2);
    tab.GetStrip().SetSelection({1});
    tab.OnAniGifSelChange(&tab.GetStrip());
    EXPECT_EQ(tab.GetPreviewIndex(), 1);
    EXPECT_EQ(TextOf(kCounter), "2/3");
    // The interval never falls below 1 ms.
    EXPECT_EQ(tab.NextInterval(100000), 1);
}

TEST_F(AniGifTabWindowTest, ClearingAsksFirstAndThePatternIsKept) {
    AddThree();
    messageAnswer = IDNO;
    EXPECT_FALSE(tab.ClearAll());
    EXPECT_EQ(tab.GetStrip().GetFrameCount(), 3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], LangText("photolist.queryclear"));
    messageAnswer = IDYES;
    EXPECT_TRUE(tab.ClearAll());
    EXPECT_EQ(tab.GetStrip().GetFrameCount(), 0);
    EXPECT_EQ(TextOf(kCounter), "");
    EXPECT_FALSE(Enabled(kSave));

    CBkgImages* patterns = CBkgImages::GetInstance(true);
    ASSERT_NE(patterns, nullptr);
    ASSERT_GT(patterns->GetCount(), 1);
    tab.ChoosePattern(1);
    EXPECT_EQ(tab.GetPatternIndex(), 1);
    EXPECT_EQ(options->aniBkgIndex, 1);
    // The default pattern is kept as "none chosen".
    tab.ChoosePattern(0);
    EXPECT_EQ(options->aniBkgIndex, -1);
    tab.ChoosePattern(patterns->GetCount());
    EXPECT_EQ(tab.GetPatternIndex(), 0);
}

TEST_F(AniGifTabWindowTest, TheSideColumnSetsTheUserSizeAndTheRatio) {
    AddThree();
    AniGifSettings& settings = tab.GetStrip().GetSettings();
    auto& width = *static_cast<CComboBox*>(tab.GetControl(kUserWidth));
    auto& height = *static_cast<CComboBox*>(tab.GetControl(kUserHeight));
    auto command = [this](int id, int code) { tab.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), 0); };
    // Outside the user size the boxes change nothing.
    width.SetCurSel(4);
    command(kUserWidth, CBN_SELCHANGE);
    EXPECT_EQ(settings.userWidth, 128);

    auto& rule = *static_cast<CComboBox*>(tab.GetControl(kSizeRule));
    rule.SetCurSel(3);
    command(kSizeRule, CBN_SELCHANGE);
    ASSERT_EQ(settings.canvasType, 3);
    // A preset, with the other box's number.
    width.SetCurSel(1);
    command(kUserWidth, CBN_SELCHANGE);
    EXPECT_EQ(settings.GetWidth(), 200);
    EXPECT_EQ(settings.GetHeight(), 96);
    EXPECT_EQ(options->aniCanvasWidth, 200);
    // Typed, thousands separators and all.
    SetWindowTextString(&height, "1,024");
    command(kUserHeight, CBN_EDITCHANGE);
    EXPECT_EQ(settings.GetHeight(), 1024);
    EXPECT_EQ(options->aniCanvasHeight, 1024);

    // The ratio box, typed while it has the focus, moves the slider; out of range it is ignored.
    rule.SetCurSel(0);
    command(kSizeRule, CBN_SELCHANGE);
    CWnd* edit = tab.GetControl(kRatioEdit);
    edit->SetFocus();
    for (const auto& [typed, ratio] : {std::pair{"50", 50}, std::pair{"0", 50}, std::pair{"1001", 50}}) {
        SetWindowTextString(edit, typed);
        command(kRatioEdit, EN_CHANGE);
        EXPECT_EQ(settings.ratio, ratio) << typed;
    }
    EXPECT_EQ(static_cast<CSliderCtrl*>(tab.GetControl(kRatioSlider))->GetPos(), 50);
    EXPECT_EQ(settings.GetWidth(), 20);
    tab.GetStrip().SetFocus();
    command(kRatioEdit, EN_KILLFOCUS);
    EXPECT_EQ(TextOf(kRatioEdit), "50%");
}

TEST_F(AniGifTabWindowTest, TheAnimationRunsOnlyWhileThePageIsShown) {
    AddThree();
    ASSERT_TRUE(tab.IsRunning());
    tab.OnTabHide();
    Advance(5000);
    EXPECT_EQ(tab.GetPreviewIndex(), 0);
    EXPECT_TRUE(tab.IsRunning());
    tab.OnTabShow();
    Advance(500);
    EXPECT_EQ(tab.GetPreviewIndex(), 1);
}

}  // namespace
