/*
 * Runs the editor tab's adjustment commands against a test host and checks the step code recorded,
 * the number of undo steps and a hash of the resulting pixels. The expected hash comes from
 * applying the image operation directly to a copy of the photo, so it must be taken before the
 * command changes the photo. Menus, dialogs and message boxes are answered by callbacks that a
 * test sets before it triggers the command. Effects that run on the worker need the UI thread's
 * messages served until their end arrives, and only then does the photo change.
 */
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/dialogs/balance_dlg.h"
#include "lumidrafts/effects/tone_curve.h"
#include "lumidrafts/platform/progress_ctrl.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/editor/single_photo_command_fixture.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace single_ids;
using Tab = CSinglePhotoDlg;

// Adds to the command fixture what these tests share: a split button's arrow press with its queued
// command, the hash an effect should give, and a bounded wait for the worker.
class EditorTabAdjustTest : public EditorTabCommandTest {
protected:
    // See the geometry tests: the tab's dispatch may run the arrow's command itself.
    // The arrow's command reaches the tab through its message map.
    void FromArrow(int id) {
        PressArrow(id);
        // The press may only queue the command, so the queue is emptied here; without it a caller
        // could check the photo before the command ran.
        AfxPumpPending();
    }
    // The photo as the effect leaves a copy of it.
    uint64_t Expected(const std::function<void(BitmapEx&)>& effect) {
        // The effect works on a copy, so the canvas keeps its photo and history. The copy shows
        // the photo as it is now: call this before the command under test, or the effect is
        // counted twice.
        BitmapEx copy(Canvas().GetPhoto());
        effect(copy);
        return ImageHash(copy);
    }
    // Serves the UI thread until the condition holds (a generous bound, never a fixed sleep).
    bool PumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            // At the deadline the wait gives up with false, so a worker that never ends fails the
            // test instead of hanging it.
            if (std::chrono::steady_clock::now() > end) return false;
            // With no message to handle, the thread yields so that the worker can get on.
            if (!AfxPumpMessage(false)) std::this_thread::yield();
        }
        return true;
    }
};

// Calls the commands directly, without menu or dialog. Where no effect is given, only the code,
// the single step and a changed photo are checked; the others must also match the operation's own
// pixels.
TEST_F(EditorTabAdjustTest, OneClickLooksRecordTheirStep) {
    struct Case {
        void (Tab::*command)();
        int code;
        std::function<void(BitmapEx&)> effect;
    };
    const Case cases[] = {
        {&Tab::OnGrayscale, 9, nullptr},
        {&Tab::OnSepia, 10, nullptr},
        {&Tab::OnBandicoot, 11, nullptr},
        {&Tab::OnBlackWhite, 12, nullptr},
        {&Tab::OnNegative, 8, [](BitmapEx& p) { p.Negative(); }},
        // The bodies of the split buttons: contrast masking at 50 without the restriction, auto
        // level with a 0.1 % clip.
        {&Tab::OnContrastMasking, 47, [](BitmapEx& p) { p.ContrastMask(50, false); }},
        {&Tab::OnAutoLevel, 42, [](BitmapEx& p) { p.AutoLevel(0.1f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A freshly opened photo for each case keeps the step count at 1 and stops one look from
        // building on another.
        Open(24, 16);
        const uint64_t before = PhotoHash();
        const uint64_t expected = c.effect ? Expected(c.effect) : 0;
        (tab.*c.command)();
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_EQ(Steps(), 1);
        EXPECT_NE(PhotoHash(), before);
        if (c.effect) {
            EXPECT_EQ(PhotoHash(), expected);
        }
    }
}

TEST_F(EditorTabAdjustTest, SplitButtonPresetsGiveTheirValues) {
    struct Mask {
        int id, strength;
        bool upper;
    };
    // The samples take both ends of the two id ranges. Ids 100 to 107 set the flag and 108 to 115
    // clear it, and strength grows by 25 per id in each: 103 is the fourth of its range, so 4 * 25
    // = 100, and 111 gives the same without the flag.
    for (const Mask& m : {Mask{100, 25, true}, Mask{103, 100, true}, Mask{107, 200, true}, Mask{108, 25, false},
                          Mask{111, 100, false}, Mask{115, 200, false}}) {
        int strength = 0;
        bool upper = false;
        ASSERT_TRUE(Tab::ContrastMaskPreset(m.id, strength, upper)) << m.id;
        EXPECT_EQ(strength, m.strength) << m.id;
        EXPECT_EQ(upper, m.upper) << m.id;
    }
    struct Film {
        int id, film, strength;
    };
    // Past id 1, which gives film -1, the samples fit groups of three counted from zero: id 8
    // gives (8 - 1) / 3 = 2 for the film and the remainder 1 for the strength, and id 18 gives 5
    // and 2.
    for (const Film& f : {Film{1, -1, 0}, Film{8, 2, 1}, Film{12, 3, 2}, Film{18, 5, 2}}) {
        int film = 0, strength = 0;
        ASSERT_TRUE(Tab::FilmPreset(f.id, film, strength)) << f.id;
        EXPECT_EQ(film, f.film) << f.id;
        EXPECT_EQ(strength, f.strength) << f.id;
    }
    struct Level {
        int id;
        float clip;
        bool contrast;
    };
    for (const Level& l : {Level{1, 0.0f, false}, Level{2, 0.1f, false}, Level{6, 0.5f, true}}) {
        // Starts at a value no preset gives, so the 0.0 expected for id 1 must really have been
        // written.
        float clip = -1;
        bool contrast = false;
        ASSERT_TRUE(Tab::AutoLevelPreset(l.id, clip, contrast)) << l.id;
        EXPECT_FLOAT_EQ(clip, l.clip) << l.id;
        EXPECT_EQ(contrast, l.contrast) << l.id;
    }
    int i = 0;
    bool b = false;
    float f = 0;
    // Ids just outside the ranges are refused. Only the return value counts here, so one variable
    // can serve for both of the film's outputs.
    EXPECT_FALSE(Tab::ContrastMaskPreset(0, i, b));
    EXPECT_FALSE(Tab::ContrastMaskPreset(116, i, b));
    EXPECT_FALSE(Tab::FilmPreset(19, i, i));
    EXPECT_FALSE(Tab::AutoLevelPreset(0, f, b));
}

TEST_F(EditorTabAdjustTest, ArrowMenusApplyTheChosenPresetAndNoChoiceChangesNothing) {
    Open(24, 16);
    // Item 0 stands for a menu closed without a choice.
    AnswerMenus([](const std::vector<TrackedMenuItem>&) { return 0; });
    FromArrow(kFilm);
    FromArrow(kAutoLevel);
    FromArrow(kBacklight);
    EXPECT_EQ(shownMenus.size(), 3u);
    // The menu sizes agree with the preset ids: 1 to 18 for film, 1 to 6 for auto level and 100 to
    // 115 for backlight.
    EXPECT_EQ(shownMenus[0].size(), 18u);
    EXPECT_EQ(shownMenus[1].size(), 6u);
    EXPECT_EQ(shownMenus[2].size(), 16u);
    EXPECT_FALSE(Canvas().CanUndo());
    EXPECT_EQ(dialogsShown, 0);

    struct Case {
        int button, item, code;
        std::function<void(BitmapEx&)> effect;
    };
    // The items are ids from the preset test. Film item 8 means film 2 at strength 1, and the
    // expected call takes the 1 first. Level item 6 has the contrast flag set, so it runs
    // AutoContrast and records 43, where the button's body records 42.
    const Case cases[] = {
        {kFilm, 8, 13, [](BitmapEx& p) { p.ApplyFilmLook(1, 2); }},
        {kAutoLevel, 6, 43, [](BitmapEx& p) { p.AutoContrast(0.5f); }},
        {kBacklight, 103, 47, [](BitmapEx& p) { p.ContrastMask(100, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Open(24, 16);
        const uint64_t expected = Expected(c.effect);
        AnswerMenus([&](const std::vector<TrackedMenuItem>&) { return c.item; });
        FromArrow(c.button);
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_EQ(PhotoHash(), expected);
        // The arrow must not stay pressed in once its menu is gone.
        EXPECT_FALSE(static_cast<CCoolButton*>(tab.GetControl(c.button))->IsDropDownPushed());
    }
}

TEST_F(EditorTabAdjustTest, RgbLevelsApplyAsPercentOfFullScaleAndUndo) {
    int red = 0, blue = 0;
    // The callback holds the two values by reference, so assigning them later changes what the
    // next dialog is given.
    AnswerDialogs([&](CDialog& d) {
        static_cast<CSliderCtrl*>(d.GetDlgItem(CRgbDlg::kRedId))->SetPos(red);
        static_cast<CSliderCtrl*>(d.GetDlgItem(CRgbDlg::kBlueId))->SetPos(blue);
        return int(IDOK);
    });
    // Without a photo the dialog does not open.
    tab.ShowRgbDialog();
    EXPECT_EQ(dialogsShown, 0);
    Open(24, 16);
    const uint64_t before = PhotoHash();
    // All three at 0: nothing to do.
    tab.ShowRgbDialog();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_FALSE(Canvas().CanUndo());

    red = 40;
    blue = -100;
    // The sliders are percentages of 255: 40 becomes 40 * 255 / 100 = 102, and -100 becomes -255.
    // Green is left alone and stays 0.
    const uint64_t expected = Expected([](BitmapEx& p) { p.AdjustRgb(102, 0, -255); });
    tab.ShowRgbDialog();
    EXPECT_EQ(LastCode(), 71);
    EXPECT_EQ(PhotoHash(), expected);
    tab.OnUndo();
    EXPECT_EQ(PhotoHash(), before);
}

TEST_F(EditorTabAdjustTest, WhitePointShowsATrialAndAppliesOnlyOnYes) {
    // A warm cast: the picked pixel becomes neutral.
    OpenPlain(30, 20, 0xFFE0C8A0u);
    const uint64_t before = PhotoHash();
    const uint64_t corrected = Expected([](BitmapEx& p) {
        const Gdiplus::ARGB pick = 0xFFE0C8A0u;
        p.WhiteBalanceFromColour(&pick);
    });
    // If the correction left the pixels alone, the trial could not be told from the untouched
    // photo and the checks below would prove nothing.
    ASSERT_NE(corrected, before);
    tab.ShowToolPage(Tab::kPageWhiteBalance);
    ASSERT_TRUE(tab.IsWhiteBalanceShown());
    std::vector<uint64_t> shownWhileAsked;
    // Hashes the photo at the moment the question is asked, which is the only time the trial can
    // be seen before the answer keeps or drops it.
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        messages.push_back(text);
        shownWhileAsked.push_back(PhotoHash());
        return messageAnswer;
    });

    messageAnswer = IDNO;
    tab.ApplyWhitePoint(CPoint(5, 5));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CLangs::GetInstance(true)->GetText("queryapply"));
    EXPECT_EQ(shownWhileAsked[0], corrected);
    // No puts the old pixels back without a history step, and the page stays open for another
    // pick.
    EXPECT_EQ(PhotoHash(), before);
    EXPECT_FALSE(Canvas().CanUndo());
    EXPECT_TRUE(tab.IsWhiteBalanceShown());

    // Outside the photo nothing is asked.
    tab.ApplyWhitePoint(CPoint(30, 5));
    // The photo is 30 wide, so its columns are 0 to 29 and x = 30 is the first one outside; the
    // count stays at the one earlier question.
    EXPECT_EQ(messages.size(), 1u);

    messageAnswer = IDYES;
    tab.ApplyWhitePoint(CPoint(5, 5));
    EXPECT_EQ(LastCode(), 72);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(PhotoHash(), corrected);
    EXPECT_FALSE(tab.IsWhiteBalanceShown());
    tab.OnUndo();
    EXPECT_EQ(PhotoHash(), before);
}

TEST_F(EditorTabAdjustTest, ColourTemperatureAndFadeStyleComputeTheirOwnEffectWithoutAResult) {
    struct Case {
        const char* name;
        std::function<void(const BitmapEx&)> apply;
        int code;
        std::function<void(BitmapEx&)> effect;
    };
    const Case cases[] = {
        {"temperature", [this](const BitmapEx& r) { tab.ApplyColourTemperature(3500, r); }, 34,
         [](BitmapEx& p) { p.ColorTemperature(3500); }},
        {"fade", [this](const BitmapEx& r) { tab.ApplyFadeStyle(175, 50, r); }, 74,
         [](BitmapEx& p) { p.FadeStyle(175, 50); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(24, 16);
        const uint64_t expected = Expected(c.effect);
        ASSERT_NE(expected, PhotoHash());
        // An empty bitmap means no dialog result, so the tab has to compute the effect itself.
        c.apply(BitmapEx());
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_EQ(PhotoHash(), expected);
        // A dialog's result of the photo's size is taken as it is.
        BitmapEx result;
        ASSERT_TRUE(result.CreateAndFill(24, 16, 0xFF102030u));
        c.apply(result);
        // Both calls worked on the same opened photo, so the second adds its step to the first.
        EXPECT_EQ(Steps(), 2);
        EXPECT_EQ(Pixel(3, 3), 0xFF102030u);
    }
    // A value that does nothing records nothing.
    Open(24, 16);
    // Temperature 0 and a fade with second value 0 are the settings without effect; they must not
    // leave an empty undo step.
    tab.ApplyColourTemperature(0, BitmapEx());
    tab.ApplyFadeStyle(175, 0, BitmapEx());
    EXPECT_FALSE(Canvas().CanUndo());
}

TEST_F(EditorTabAdjustTest, AThreadedEffectRunsOnTheWorkerAndAppliesOnceWhenItEnds) {
    Open(1600, 1200);  // large enough that the worker is usually still busy below
    const uint64_t before = PhotoHash();
    // The presets' count function gives the highest index: the menu has one item more, and
    // its last item is the last preset.
    const int last = GetSharpenPresetCount();
    // Menu items count from 1 and presets from 0, so item last + 1 picks preset last: with a
    // highest index of 5, the menu has 6 items and item 6 gives preset 5.
    const uint64_t expected = Expected(
        [&](BitmapEx& p) { p.Sharpen(float(GetSharpenPresetRadius(last)), float(GetSharpenPresetAmount(last)), 2); });
    AnswerMenus([&](const std::vector<TrackedMenuItem>& items) {
        EXPECT_EQ(int(items.size()), last + 1);
        return last + 1;
    });
    FromArrow(kSharpen);
    // The worker has the copy; the photo changes only when its end arrives. The command runs
    // from the message queue, so a quick worker may already have ended by now.
    if (tab.IsProcessingWindowOpen()) {
        EXPECT_EQ(PhotoHash(), before);
        EXPECT_FALSE(Canvas().CanUndo());
        // The host window is disabled while the worker runs, so the user cannot change the photo
        // under it.
        EXPECT_FALSE(host.IsWindowEnabled());
    }
    // The end message is handled on this thread, so the wait has to pump; merely sleeping would
    // never let the result be applied.
    ASSERT_TRUE(PumpUntil([&] { return !tab.IsProcessingWindowOpen(); }));
    EXPECT_EQ(LastCode(), 29);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(PhotoHash(), expected);
    EXPECT_TRUE(host.IsWindowEnabled());
    // A repeated end message has nothing left to apply.
    tab.SendMessage(WM_BITMAPEXTHREAD_END, 0, 0);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(dialogsShown, 0);
}

TEST_F(EditorTabAdjustTest, ATabClosedWhileTheWorkerRunsWaitsForItAndGivesTheWindowBack) {
    Open(400, 300);
    AnswerMenus([](const std::vector<TrackedMenuItem>&) { return 2; });
    FromArrow(kSoftGlow);
    ASSERT_TRUE(tab.IsProcessingWindowOpen());
    ASSERT_FALSE(host.IsWindowEnabled());
    // Nothing is pumped after this call, so the destruction itself must finish with the worker,
    // enable the host again and remove the wait cursor.
    tab.DestroyWindow();
    EXPECT_TRUE(host.IsWindowEnabled());
    EXPECT_FALSE(tab.IsProcessingWindowOpen());
    EXPECT_FALSE(AfxIsWaitCursorShown());
}

TEST_F(EditorTabAdjustTest, ProgressShowsTheBarInPlaceOfTheMenuButton) {
    auto& bar = *static_cast<CProgressCtrl*>(tab.GetControl(kProgress));
    // A first parameter of -1 brings up the bar, which takes the menu button's place.
    tab.SendMessage(WM_PROGRESS_NOTI, WPARAM(-1), 0);
    EXPECT_TRUE(tab.IsProgressShown());
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_FALSE(tab.GetControl(kMenu)->IsWindowVisible());
    struct Step {
        int total, done, position;
    };
    // The position is a percentage held within 0 to 100: 50 of 200 gives 25, 250 of 200 would be
    // 125 and stops at 100, and -3 of 100 stops at 0. A total of 0 or -1 gives 0, with no division
    // by it.
    for (const Step& s : {Step{200, 50, 25}, Step{0, 5, 0}, Step{200, 250, 100}, Step{-1, 7, 0}, Step{100, -3, 0}}) {
        tab.OnProgress(s.total, s.done);
        EXPECT_EQ(bar.GetPos(), s.position) << s.total << " " << s.done;
    }
    // A total of -1 with 1 done ends the progress and gives the menu button its place back.
    tab.OnProgress(-1, 1);
    EXPECT_FALSE(tab.IsProgressShown());
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_TRUE(tab.GetControl(kMenu)->IsWindowVisible());
}

}  // namespace
