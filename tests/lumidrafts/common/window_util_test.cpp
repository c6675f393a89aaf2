/*
 * Tests the window helpers against a fake window system. The fixture installs the fake before each
 * of its tests and takes it out afterwards; in between, the helpers read and change the fake's
 * maps and flags, which a test fills first and inspects after the call. One test works without the
 * fixture and checks what the helpers return when no window system is installed.
 */
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/window_util.h"

#include "comma_locale.h"

#include <gtest/gtest.h>

#include <cfloat>

#include <map>

namespace {

// The fake uses these made-up addresses only as map keys and in comparisons and does not
// dereference them, so they need no objects behind them.
CWnd* const kMain = reinterpret_cast<CWnd*>(0x10);
CWnd* const kChild = reinterpret_cast<CWnd*>(0x20);
CWnd* const kOther = reinterpret_cast<CWnd*>(0x30);

// Two monitors side by side, the second with a task bar at its bottom.
class TwoMonitors : public CWindowSystem {
public:
    std::map<CWnd*, std::string> texts;
    std::map<CWnd*, RECT> rects;
    std::map<CWnd*, bool> enabled;
    bool zoomed = false;
    int lastShow = -1;
    CWnd* underCursor = nullptr;
    // The work areas end at different heights, 1040 and 1000, so a result shows which monitor was
    // used.
    const RECT left{0, 0, 1920, 1040}, right{1920, 0, 3840, 1000};

    std::string GetText(CWnd* w) override { return texts[w]; }
    void SetText(CWnd* w, const std::string& t) override { texts[w] = t; }
    void Enable(CWnd* w, bool e) override { enabled[w] = e; }
    CWnd* GetFocus() override { return kChild; }
    int ShowMessageBox(const std::string&) override { return 1; }
    void SetCursorFromResource(int) override {}
    bool IsClipboardFormatOffered(unsigned) override { return false; }
    bool GetWindowRect(CWnd* w, RECT& r) override {
        // Asks with count because operator[] would insert an empty rectangle for an unknown
        // window.
        if (!rects.count(w)) return false;
        r = rects[w];
        return true;
    }
    void MoveWindow(CWnd* w, const RECT& r) override { rects[w] = r; }
    void SetTopmost(CWnd*, bool) override {}
    bool IsZoomed(CWnd*) override { return zoomed; }
    void ShowWindow(CWnd*, int show) override { lastShow = show; }
    void BringToFront(CWnd*) override {}
    bool WorkAreaNearPoint(const POINT& p, RECT& a) override {
        // The border x = 1920 belongs to the right monitor. A point off both still gets an area: x
        // = 5000 gives the right one.
        a = p.x < 1920 ? left : right;
        return true;
    }
    bool WorkAreaNearRect(const RECT& r, RECT& a) override { return WorkAreaNearPoint(POINT{r.left, r.top}, a); }
    bool WorkAreaOfWindow(CWnd* w, RECT& a) override {
        // Looks 8 pixels inside the corner because a maximized frame hangs over its monitor: a
        // left edge of 1912 would pick the left monitor, while 1912 + 8 = 1920 picks the right
        // one.
        return WorkAreaNearPoint(POINT{rects[w].left + 8, rects[w].top + 8}, a);
    }
    RECT GetScreenRect() override { return RECT{0, 0, 3840, 1080}; }
    CWnd* WindowUnderCursor() override { return underCursor; }
    bool IsWindow(CWnd* w) override { return w != nullptr; }
    CWnd* GetParent(CWnd* w) override { return w == kChild ? kMain : nullptr; }
};

class WindowFunctions : public ::testing::Test {
protected:
    void SetUp() override { SetWindowSystem(&system); }
    void TearDown() override { SetWindowSystem(nullptr); }
    TwoMonitors system;
};

}  // namespace

TEST(WindowFunctionsWithoutFramework, GiveNullWindowResults) {
    SetWindowSystem(nullptr);
    EXPECT_EQ(GetWindowString(kMain), "");
    EXPECT_EQ(GetWindowInt(kMain), 0);
    EXPECT_FALSE(SetWindowTextString(kMain, "x"));
    EXPECT_FALSE(MoveWindowInsideMonitor(kMain, 0, 0));
    EXPECT_EQ(ShowMessage("hello"), 0);
}

// A typed number is decimal: text that is no finite number reads as 0, as text without digits
// does; a number beyond the double range gives the end of the range of its sign.
TEST_F(WindowFunctions, TypedDoublesAreFiniteDecimalNumbers) {
    // Hex forms count only up to the x, so "0x10" reads as its leading 0; a value too small for a
    // double gives 0 as well.
    struct Case {
        const char* text;
        double want;
    } cases[] = {
        {"2.5x", 2.5},      {" -1.25", -1.25},    {"+.5", 0.5},  {"1e9", 1e9}, {"99999999999", 99999999999.0},
        {"nan", 0},         {"NaN", 0},           {"-nan", 0},   {"inf", 0},   {"-Infinity", 0},
        {"0x10", 0},        {"0X1p3", 0},         {"-0x1", 0},   {"lots", 0},  {"", 0},
        {"1e999", DBL_MAX}, {"-1e999", -DBL_MAX}, {"1e-999", 0}, {"0.0x", 0},  {"12abc", 12},
    };
    for (const Case& c : cases) {
        SetWindowTextString(kOther, c.text);
        EXPECT_EQ(GetWindowDouble(kOther), c.want) << '"' << c.text << '"';
    }
    // The same table runs again where the decimal separator is a comma: a parse that followed the
    // process locale would stop at the point and read "2.5x" as 2.
    CommaLocale comma;
    ASSERT_TRUE(comma.Active());
    for (const Case& c : cases) {
        SetWindowTextString(kOther, c.text);
        EXPECT_EQ(GetWindowDouble(kOther), c.want) << '"' << c.text << "\" under a decimal comma";
    }
}

TEST_F(WindowFunctions, TextsAndNumbers) {
    // The grouping comma must not end the number, or the result would be 1.
    ASSERT_TRUE(SetWindowTextString(kMain, "1,234"));
    EXPECT_EQ(GetWindowInt(kMain), 1234);
    ASSERT_TRUE(SetWindowInt(kOther, -56));
    EXPECT_EQ(GetWindowString(kOther), "-56");
    SetWindowTextString(kOther, "2.5x");
    EXPECT_DOUBLE_EQ(GetWindowDouble(kOther), 2.5);
    {
        CommaLocale comma;
        ASSERT_TRUE(comma.Active());
        EXPECT_DOUBLE_EQ(GetWindowDouble(kOther), 2.5);
    }
    SetWindowTextString(kOther, "");
    EXPECT_EQ(GetWindowInt(kOther), 0);
    EXPECT_FALSE(SetWindowTextString(nullptr, "x"));
    EXPECT_EQ(GetWindowString(nullptr), "");
    EXPECT_TRUE(HasFocus(kChild));
    EXPECT_FALSE(HasFocus(nullptr));
    // The null entry checks that a group may have gaps: it is passed over and the others are still
    // disabled.
    CWnd* group[] = {kMain, kChild, nullptr};
    DisableWindows(group);
    EXPECT_FALSE(system.enabled[kMain]);
    EXPECT_FALSE(system.enabled[kChild]);
    EXPECT_EQ(system.enabled.count(kOther), 0u);
}

TEST_F(WindowFunctions, MoveInsideMonitorAndRestorePlacement) {
    system.rects[kMain] = RECT{0, 0, 300, 200};
    ASSERT_TRUE(MoveWindowInsideMonitor(kMain, 1820, 900));
    // At 1820 the 300 wide window would reach 2120, and at 900 the 200 high one would reach 1100.
    // Both are past the left work area, so it is pushed back to end at 1919 and 1039, one pixel
    // inside.
    EXPECT_EQ(system.rects[kMain], (RECT{1619, 839, 1919, 1039}));

    // A position on a monitor that is gone lands inside the nearest one.
    ASSERT_TRUE(RestoreWindowPlacement(kMain, 5000, 2000, 800, 600, false));
    // The right area applies: 3840 - 800 = 3040 and 1000 - 600 = 400.
    EXPECT_EQ(system.rects[kMain], (RECT{3040, 400, 3840, 1000}));
    // Spanning both monitors: the union of their work areas.
    ASSERT_TRUE(RestoreWindowPlacement(kMain, 1500, 100, 800, 600, false));
    EXPECT_EQ(system.rects[kMain], (RECT{1500, 100, 2300, 700}));

    // A maximized frame that overhangs the right work area by 8 pixels on every side. The helpers
    // report the position without the overhang: 1912 + 8 = 1920 and -8 + 8 = 0.
    system.rects[kMain] = RECT{1912, -8, 3848, 1008};
    system.zoomed = true;
    POINT pos;
    SIZE size;
    bool maximized = false;
    ASSERT_TRUE(GetWindowPlacementInfo(kMain, pos, size, maximized));
    EXPECT_TRUE(maximized);
    EXPECT_EQ(pos, (POINT{1920, 0}));
    EXPECT_EQ(GetMaximizedFrameOffset(kMain), (SIZE{8, 8}));
    EXPECT_EQ(GetVisibleWindowRect(kMain), (RECT{1920, 0, 3840, 1000}));
    ASSERT_TRUE(RestoreWindowPlacement(kMain, 1920, 0, 100, 100, true));
    EXPECT_EQ(system.lastShow, SW_SHOWMAXIMIZED);
}

TEST_F(WindowFunctions, SearchSkipsOwnWindowAndItsChildren) {
    CSearchWindowUtil search;
    system.underCursor = kOther;
    EXPECT_TRUE(search.BeginSearch(kMain));
    EXPECT_EQ(search.GetFoundWindow(), kOther);
    // The cursor is still over the window already found, so there is no change to report.
    EXPECT_FALSE(search.UpdateFromCursor(kMain));
    system.underCursor = kChild;
    EXPECT_FALSE(search.UpdateFromCursor(kMain));
    system.underCursor = kMain;
    EXPECT_FALSE(search.UpdateFromCursor(kMain));
    // Rejected windows leave the last accepted one in place.
    EXPECT_EQ(search.GetFoundWindow(), kOther);
    search.EndSearch(kMain);
    EXPECT_FALSE(search.IsSearching());
}
