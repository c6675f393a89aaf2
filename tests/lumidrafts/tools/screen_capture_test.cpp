#include "lumidrafts/tools/color_pick.h"
#include "lumidrafts/tools/screen_capture.h"

#include <gtest/gtest.h>

namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(CaptureRegion, TwoCornersGiveOneRectangleWhicheverWayTheyAreMarked) {
    struct Case {
        POINT anchor, current;
        RECT rect;
    } cases[] = {
        {{10, 20}, {110, 70}, {10, 20, 110, 70}},  // upper left to lower right
        {{110, 70}, {10, 20}, {10, 20, 110, 70}},  // lower right to upper left
        {{110, 20}, {10, 70}, {10, 20, 110, 70}},  // upper right to lower left
        {{10, 70}, {110, 20}, {10, 20, 110, 70}},  // lower left to upper right
        {{-50, -5}, {30, 40}, {-50, -5, 30, 40}},  // left of and above the first monitor
        {{5, 5}, {5, 5}, {5, 5, 5, 5}},            // one spot: empty
    };
    for (const Case& c : cases) {
        const RECT r = CaptureRectFromCorners(c.anchor, c.current);
        EXPECT_TRUE(Same(r, c.rect)) << c.anchor.x << "," << c.anchor.y << " -> " << c.current.x << "," << c.current.y
                                     << " gave " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(CaptureRegion, TextsAndClippingToTheScreen) {
    EXPECT_EQ(CaptureCoordinateText(RECT{10, 20, 110, 70}), "10,20 ~ 110,70");
    EXPECT_EQ(CaptureSizeText(RECT{10, 20, 110, 70}), "100 x 50");
    EXPECT_EQ(CaptureCoordinateText(RECT{0, 0, 0, 0}), "");
    EXPECT_EQ(CaptureSizeText(RECT{5, 5, 5, 9}), "");
    const RECT screen{0, 0, 1280, 800};
    struct Case {
        RECT in, out;
    } cases[] = {
        {{10, 20, 110, 70}, {10, 20, 110, 70}},
        {{-30, -10, 40, 50}, {0, 0, 40, 50}},
        {{1200, 700, 1400, 900}, {1200, 700, 1280, 800}},
        {{1300, 10, 1400, 50}, {0, 0, 0, 0}},  // wholly off the screen
    };
    for (const Case& c : cases) EXPECT_TRUE(Same(ClipCaptureRect(c.in, screen), c.out)) << c.in.left << "," << c.in.top;
}

TEST(CaptureName, IsTheLocalTimeWithZeroPaddedFields) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* name;
    } cases[] = {
        {2027, 1, 2, 6, 5, 9, "capture-20270102-060509.png"},
        {1999, 12, 31, 23, 59, 58, "capture-19991231-235958.png"},
    };
    for (const Case& c : cases) {
        std::tm t{};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(CaptureFileName(t), c.name);
    }
}

// A screen of two overlapping top-level windows; the upper one has a button and a hidden panel.
std::vector<CaptureWindowNode> Screen() {
    CaptureWindowNode lower{1, {0, 0, 400, 300}, true, {}};
    CaptureWindowNode upper{2, {100, 100, 500, 400}, true, {}};
    upper.children.push_back(CaptureWindowNode{21, {120, 120, 200, 150}, true, {}});
    upper.children.push_back(CaptureWindowNode{22, {300, 300, 480, 380}, false, {}});
    CaptureWindowNode gone{3, {0, 0, 1000, 1000}, false, {}};
    return {lower, upper, gone};
}

TEST(CaptureWindowAtPointer, IsTheDeepestViewableWindowOnTop) {
    struct Case {
        POINT point;
        unsigned long own;
        unsigned long found;
        RECT rect;
    } cases[] = {
        {{50, 50}, 0, 1, {0, 0, 400, 300}},         // only the lower window there
        {{150, 200}, 0, 2, {100, 100, 500, 400}},   // the upper one covers the lower one
        {{130, 130}, 0, 21, {120, 120, 200, 150}},  // its button, by itself
        {{350, 350}, 0, 2, {100, 100, 500, 400}},   // a hidden child is passed over
        {{700, 700}, 0, 0, {0, 0, 0, 0}},           // only an unmapped window: nothing
        {{150, 200}, 2, 0, {0, 0, 0, 0}},           // the own window is never taken
        {{130, 130}, 2, 0, {0, 0, 0, 0}},           // nor its children
        {{50, 50}, 2, 1, {0, 0, 400, 300}},         // beside it, others still are
    };
    for (const Case& c : cases) {
        RECT rect{0, 0, 0, 0};
        EXPECT_EQ(FindCaptureWindowAt(Screen(), c.point, c.own, &rect), c.found) << c.point.x << "," << c.point.y;
        EXPECT_TRUE(Same(rect, c.rect)) << c.point.x << "," << c.point.y;
    }
}

TEST(ColorPickArea, StaysOnTheScreenLeftAndAboveOnly) {
    struct Case {
        POINT pointer;
        RECT area;
    } cases[] = {
        {{100, 100}, {80, 85, 121, 116}},
        {{0, 0}, {0, 0, 41, 31}},  // the top-left corner
        {{5, 200}, {0, 185, 41, 216}},
        {{1279, 799}, {1259, 784, 1300, 815}},  // beyond the right and bottom edges
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Same(ColorPickArea(c.pointer, 41, 31), c.area)) << c.pointer.x << "," << c.pointer.y;
}

TEST(ColorPickText, IsLowerCaseHexOfRedGreenBlue) {
    EXPECT_EQ(ColorHexText(RGB(255, 255, 255)), "ffffff");
    EXPECT_EQ(ColorHexText(RGB(0, 0, 255)), "0000ff");
    EXPECT_EQ(ColorHexText(RGB(0x12, 0xab, 0x03)), "12ab03");
}

TEST(ColorPickHistory, NewestFirstAndTheOldestDropsOut) {
    COLORREF history[3] = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 255)};
    for (COLORREF c : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}) PushColorHistory(history, c);
    EXPECT_EQ(history[0], RGB(0, 0, 255));
    EXPECT_EQ(history[1], RGB(0, 255, 0));
    EXPECT_EQ(history[2], RGB(255, 0, 0));
}

}  // namespace
