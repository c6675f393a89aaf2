/*
 * Sends data through the clipboard and through simulated drags, and checks that it arrives whole.
 * The clipboard tests place bitmaps, file lists and a registered format, then read them back
 * between OpenClipboard and CloseClipboard. The drop tests call the drop entry points directly on
 * real windows, with recording classes that note what reached them. Path lengths are chosen around
 * buffer sizes and the drop limit, because a path must arrive complete or not at all.
 */
#include "fw_test_util.h"

#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/drop_files.h"
#include "lumidrafts/platform/ole_drop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// Pixels as 32-bit rows, top-down: blue, green, red, alpha.
std::vector<uint8_t> Pixels(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info;
    info.bmiHeader.biWidth = width;
    // The negative height asks for top-down rows, so the result can be compared index by index
    // with the source array.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint8_t> bits(static_cast<size_t>(width) * height * 4);
    // This is EXPECT because gtest's ASSERT macros need a void function. After a mismatch the
    // buffer is still returned and the caller goes on comparing.
    EXPECT_EQ(height, GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS));
    return bits;
}

// Builds a path of exactly the given length, which must be at least 1 because back() needs a
// character. A cut that lands on a separator gets an 'x' instead, so the path never ends in a
// slash: length 17 gives "/tmp/deep folder/" and then "/tmp/deep folderx".
std::string LongPath(size_t length) {
    std::string path = "/tmp/";
    while (path.size() < length) path += "deep folder/";
    path.resize(length);
    if (path.back() == '/') path.back() = 'x';
    return path;
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
};

TEST_F(ClipboardTest, ABitmapPutOnTheClipboardComesBackAsBitmapAndDib) {
    const int w = 3, h = 2;
    // Top row red, green, blue; bottom row white, a dark mixed colour, black. The bottom row
    // starts at byte 12 (3 pixels of 4 bytes), which is the offset the DIB check below uses.
    const uint8_t bgra[w * h * 4] = {0,   0,   255, 255, 0,  255, 0,  255, 255, 0, 0, 255,
                                     255, 255, 255, 255, 10, 20,  30, 255, 0,   0, 0, 255};
    HBITMAP bitmap = CreateBitmap(w, h, 1, 32, bgra);
    ASSERT_NE(nullptr, bitmap);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));  // one opening at a time
    EXPECT_TRUE(EmptyClipboard());
    // Once the call succeeds the clipboard owns the bitmap, so the test does not delete it.
    EXPECT_EQ(bitmap, SetClipboardData(CF_BITMAP, bitmap));
    HGLOBAL metafile = GlobalAlloc(GHND, 16);
    EXPECT_EQ(nullptr, SetClipboardData(CF_ENHMETAFILE, metafile));  // never offered; still ours
    // GlobalFree returns null on success, which confirms that the refused handle was still valid
    // and still the caller's to free.
    EXPECT_EQ(nullptr, GlobalFree(metafile));
    EXPECT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    // Just CF_BITMAP was set; the DIB form has to be offered from it.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));

    EXPECT_EQ(nullptr, GetClipboardData(CF_DIB));  // not open
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto* back = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(nullptr, back);
    std::vector<uint8_t> pixels = Pixels(back, w, h);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Every fourth byte is alpha and is left out; just the colours have to survive.
        if (i % 4 != 3) {
            EXPECT_EQ(bgra[i], pixels[i]) << i;
        }
    }

    auto* dib = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    ASSERT_NE(nullptr, dib);
    // At least 64 bytes: the 40-byte header plus 3 x 2 pixels of 4 bytes. A larger block is
    // accepted.
    ASSERT_GE(GlobalSize(dib), sizeof(BITMAPINFOHEADER) + w * h * 4);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(dib));
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    EXPECT_EQ(w, header.biWidth);
    EXPECT_EQ(h, header.biHeight);  // bottom-up rows
    EXPECT_EQ(32, header.biBitCount);
    // The bottom row comes first.
    EXPECT_EQ(0, std::memcmp(bytes + sizeof header, bgra + w * 4, 3));
    GlobalUnlock(dib);
    EXPECT_EQ(nullptr, GetClipboardData(CF_ENHMETAFILE));
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, FileListsAndRegisteredFormatsRoundTripWhole) {
    // Registered formats are numbered from 0xC000 up. Registering a name again must give the same
    // number, since that is how two users of a format agree on it, and an empty name gives 0.
    UINT stampFormat = RegisterClipboardFormatA("TavixLib.ThumbList.DropTarget");
    EXPECT_GE(stampFormat, 0xC000u);
    EXPECT_EQ(stampFormat, RegisterClipboardFormatA("TavixLib.ThumbList.DropTarget"));
    EXPECT_EQ("TavixLib.ThumbList.DropTarget", AfxClipboardFormatName(stampFormat));
    EXPECT_EQ(0u, RegisterClipboardFormatA(""));

    // The paths cover a space, a length well beyond 260 characters and non-ASCII letters. Their
    // order is compared too.
    const std::vector<std::string> paths = {"/tmp/a photo.jpg", LongPath(700), "/tmp/ünïcode.png"};
    HGLOBAL stamp = GlobalAlloc(GHND, 4);
    const uint32_t value = 0x12345678;
    std::memcpy(GlobalLock(stamp), &value, 4);
    GlobalUnlock(stamp);

    COleDataSource source;
    // Both handles are handed over to the source here, and the test frees neither.
    source.CacheGlobalData(CF_HDROP, AfxMakeDropFiles(paths));
    source.CacheGlobalData(static_cast<CLIPFORMAT>(stampFormat), stamp);
    ASSERT_TRUE(source.SetClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    EXPECT_TRUE(IsClipboardFormatAvailable(stampFormat));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto* drop = static_cast<HGLOBAL>(GetClipboardData(CF_HDROP));
    ASSERT_NE(nullptr, drop);
    EXPECT_EQ(paths, AfxReadDropFiles(drop));
    auto* stampBack = static_cast<HGLOBAL>(GetClipboardData(stampFormat));
    ASSERT_NE(nullptr, stampBack);
    ASSERT_EQ(4u, GlobalSize(stampBack));
    uint32_t read = 0;
    std::memcpy(&read, GlobalLock(stampBack), 4);
    GlobalUnlock(stampBack);
    EXPECT_EQ(value, read);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(CloseClipboard());
    // The emptied clipboard is seen once the owner change has come round.
    EXPECT_TRUE(PumpUntil([] { return !IsClipboardFormatAvailable(CF_HDROP); }));
}

// Reads every dropped path the way the program's drop zones do, with a buffer of a given size.
class FileDropWnd : public RecordingWnd {
public:
    UINT bufferSize = 4096;
    std::vector<std::string> dropped;
    POINT at{};

protected:
    void OnDropFiles(HDROP drop) override {
        // Index 0xFFFFFFFF asks for the number of files instead of a path.
        UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::vector<char> buffer(bufferSize);
            // A result of 0 means that the path was not delivered, so it is skipped and no empty
            // entry is recorded.
            if (DragQueryFile(drop, i, buffer.data(), bufferSize) > 0) dropped.emplace_back(buffer.data());
        }
        DragQueryPoint(drop, &at);
        // This comes last because it releases the drop handle, which the path and point queries
        // above still need.
        DragFinish(drop);
    }
};

TEST_F(ClipboardTest, DroppedFilesReachTheWindowWholeUpToTheLimit) {
    RecordingWnd top;
    ASSERT_TRUE(top.Create("tavix.Top", "top", WS_POPUP, CRect(40, 30, 340, 230), nullptr, 0));
    const std::string longest = LongPath(kMaxDropPath), tooLong = LongPath(kMaxDropPath + 1);
    // "taken" is what AfxDropFiles must return, "read" what the window could copy out. They differ
    // when a drop is accepted but a path does not fit the window's buffer.
    struct Case {
        bool accept;
        UINT bufferSize;
        std::vector<std::string> paths;
        bool taken;
        std::vector<std::string> read;
    };
    // In the first case the path over the limit is left out and the other two arrive. In the last
    // it is the sole path, so nothing remains and the window gets no message. The third window
    // does not accept files at all.
    const Case cases[] = {
        {true, 4096 + 1, {"/tmp/one.jpg", longest, tooLong}, true, {"/tmp/one.jpg", longest}},
        // A buffer that cannot hold a path gets none of it, never a cut one.
        {true, 260, {"/tmp/one.jpg", LongPath(300)}, true, {"/tmp/one.jpg"}},
        {false, 4096, {"/tmp/one.jpg"}, false, {}},
        {true, 4096, {tooLong}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths.size());
        FileDropWnd zone;
        ASSERT_TRUE(zone.CreateChild(&top, CRect(10, 10, 200, 150)));
        zone.DragAcceptFiles(c.accept ? TRUE : FALSE);
        zone.bufferSize = c.bufferSize;
        // The results are read straight after this call with no event loop in between, so the
        // message has to be delivered before it returns.
        EXPECT_EQ(c.taken, AfxDropFiles(&zone, c.paths, CPoint(12, 34)));
        EXPECT_EQ(c.read, zone.dropped);
        EXPECT_EQ(c.taken ? 1u : 0u, zone.Count(WM_DROPFILES));
        if (c.taken) {
            EXPECT_EQ(12, zone.at.x);
        }
        zone.DestroyWindow();
    }
    // Files of a text/uri-list, as GTK's drop hands them over: only local files.
    EXPECT_EQ(
        (std::vector<std::string>{"/tmp/a b.jpg", "/tmp/c.png"}),
        AfxPathsOfUriList("# comment\r\nfile:///tmp/a%20b.jpg\r\nhttp://example.invalid/x\r\nfile:///tmp/c.png\r\n"));
    top.DestroyWindow();
}

class RecordingDropTarget : public COleDropTarget {
public:
    // Given back from both enter and over, so one field decides whether the target accepts the
    // drag.
    DROPEFFECT answer = DROPEFFECT_COPY;
    std::vector<std::string> calls;
    std::vector<std::string> dropped;
    DROPEFFECT droppedEffect = DROPEFFECT_NONE;

    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override {
        calls.push_back(data->IsDataAvailable(CF_HDROP) ? "enter files" : "enter");
        return answer;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override {
        calls.push_back("over");
        return answer;
    }
    void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint) override {
        calls.push_back("drop");
        droppedEffect = effect;
        // The handle fetched here belongs to this method, which frees it once the paths are copied
        // out.
        HGLOBAL files = data->GetGlobalData(CF_HDROP);
        dropped = AfxReadDropFiles(files);
        GlobalFree(files);
        return TRUE;
    }
};

TEST_F(ClipboardTest, ADragOverARegisteredWindowReachesItsDropTarget) {
    RecordingWnd top;
    ASSERT_TRUE(top.Create("tavix.Top", "top", WS_POPUP, CRect(40, 30, 340, 230), nullptr, 0));
    for (DROPEFFECT answer : {DROPEFFECT_COPY, DROPEFFECT_NONE}) {
        SCOPED_TRACE(answer);
        RecordingDropTarget target;
        target.answer = answer;
        // The same window is registered again in the second pass, so the end of the first pass's
        // target has to release it. While a target is registered, a second Register is refused.
        ASSERT_TRUE(target.Register(&top));
        EXPECT_FALSE(target.Register(&top));
        COleDataObject data;
        // Here the format is just announced; its bytes are set before the drop. OnDragEnter must
        // therefore recognise files from the format alone.
        data.Offer(CF_HDROP, "text/uri-list");
        // The first move over the window is reported as an enter and the next as an over. Both
        // give the target's answer back.
        EXPECT_EQ(answer, target.DragMove(&data, MK_LBUTTON, CPoint(5, 5)));
        EXPECT_EQ(answer, target.DragMove(&data, MK_LBUTTON, CPoint(6, 5)));
        data.SetBytes(CF_HDROP, AfxUriListOfPaths({"/tmp/x.jpg", LongPath(1000)}));
        EXPECT_EQ(answer != DROPEFFECT_NONE, target.Drop(&data, CPoint(6, 5)) != FALSE);
        if (answer == DROPEFFECT_COPY) {
            EXPECT_EQ((std::vector<std::string>{"enter files", "over", "drop"}), target.calls);
            EXPECT_EQ((std::vector<std::string>{"/tmp/x.jpg", LongPath(1000)}), target.dropped);
            EXPECT_EQ(DROPEFFECT_COPY, target.droppedEffect);
        } else {
            // Refused while dragging, the drop is a leave.
            EXPECT_EQ((std::vector<std::string>{"enter files", "over", "leave"}), target.calls);
        }
    }
    top.DestroyWindow();
}

}  // namespace
