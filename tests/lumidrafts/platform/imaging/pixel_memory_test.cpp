// The pixels of a large picture may live in memory a picture freed before held: what that picture
// left there must never show through, in a new bitmap, a decoded photo or the bytes past a row.
#include "imaging_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace Gdiplus;

namespace {

// Large enough that its memory is kept for the next picture once freed; an odd width leaves
// bytes past each 24-bit row.
constexpr int kWidth = 1999, kHeight = 1401;

// A freed bitmap of the size and format whose every byte, row ends included, was set to value.
void LeaveDirtyBlock(int width, int height, PixelFormat format, uint8_t value) {
    Bitmap dirty(width, height, format);
    BitmapData d;
    ASSERT_EQ(dirty.LockBits(nullptr, ImageLockModeWrite, format, &d), Ok);
    std::memset(d.Scan0, value, size_t(d.Stride) * d.Height);
    ASSERT_EQ(dirty.UnlockBits(&d), Ok);
}

// The bitmap's rows as stored, the bytes past each row's pixels included.
std::vector<uint8_t> StoredRows(Bitmap& b, PixelFormat format) {
    BitmapData d;
    std::vector<uint8_t> out;
    if (b.LockBits(nullptr, ImageLockModeRead, format, &d) != Ok) return out;
    out.assign(static_cast<uint8_t*>(d.Scan0), static_cast<uint8_t*>(d.Scan0) + size_t(d.Stride) * d.Height);
    b.UnlockBits(&d);
    return out;
}

bool AllZero(const std::vector<uint8_t>& bytes) {
    for (uint8_t v : bytes)
        if (v != 0) return false;
    return !bytes.empty();
}

std::vector<uint8_t> PhotoJpeg() {
    Bitmap photo(kWidth, kHeight, PixelFormat24bppRGB);
    BitmapData d;
    EXPECT_EQ(photo.LockBits(nullptr, ImageLockModeWrite, PixelFormat24bppRGB, &d), Ok);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = static_cast<uint8_t*>(d.Scan0) + size_t(y) * d.Stride;
        for (int x = 0; x < kWidth; ++x) {
            row[3 * x] = uint8_t(x ^ y);
            row[3 * x + 1] = uint8_t(y * 255 / kHeight);
            row[3 * x + 2] = uint8_t(x * 255 / kWidth);
        }
    }
    EXPECT_EQ(photo.UnlockBits(&d), Ok);
    CLSID jpeg;
    EXPECT_TRUE(imaging_test::EncoderFor(L"image/jpeg", &jpeg));
    MemoryStream stream;
    EXPECT_EQ(photo.Save(&stream, &jpeg), Ok);
    return stream.Data();
}

TEST(PixelMemory, NewBitmapsAreBlankAfterLargeOnesWereFreed) {
    struct Case {
        int width, height;
        PixelFormat format;
    } cases[] = {
        {kWidth, kHeight, PixelFormat32bppARGB},        // the same size again
        {kWidth - 300, kHeight, PixelFormat32bppARGB},  // somewhat smaller
        {kWidth, kHeight, PixelFormat24bppRGB},         // bytes past each row
        {3000, 3000, PixelFormat32bppARGB},             // larger than the one freed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " format " << c.format);
        LeaveDirtyBlock(kWidth, kHeight, PixelFormat32bppARGB, 0xA5);
        Bitmap fresh(c.width, c.height, c.format);
        ASSERT_EQ(fresh.GetLastStatus(), Ok);
        EXPECT_TRUE(AllZero(StoredRows(fresh, c.format)));
    }
}

TEST(PixelMemory, APhotoDecodedIntoFreedMemoryHasTheSameBytes) {
    const std::vector<uint8_t> jpeg = PhotoJpeg();
    MemoryStream first(jpeg);
    Bitmap reference(&first);
    ASSERT_EQ(reference.GetLastStatus(), Ok);
    ASSERT_EQ(reference.GetPixelFormat(), PixelFormat24bppRGB);
    const std::vector<uint8_t> expected = StoredRows(reference, PixelFormat24bppRGB);
    ASSERT_FALSE(expected.empty());
    for (uint8_t left : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x5A)}) {
        SCOPED_TRACE(int(left));
        LeaveDirtyBlock(kWidth, kHeight, PixelFormat24bppRGB, left);
        MemoryStream again(jpeg);
        Bitmap decoded(&again);
        ASSERT_EQ(decoded.GetLastStatus(), Ok);
        EXPECT_TRUE(StoredRows(decoded, PixelFormat24bppRGB) == expected);
    }
    // Copies into freed memory hold the picture's bytes, and zeros past each row.
    LeaveDirtyBlock(kWidth, kHeight, PixelFormat24bppRGB, 0xFF);
    std::unique_ptr<Bitmap> whole(static_cast<Bitmap*>(reference.Clone()));
    ASSERT_EQ(whole->GetLastStatus(), Ok);
    EXPECT_TRUE(StoredRows(*whole, PixelFormat24bppRGB) == expected);
    LeaveDirtyBlock(kWidth, kHeight, PixelFormat24bppRGB, 0xFF);
    std::unique_ptr<Bitmap> area(reference.Clone(0, 0, kWidth, kHeight, PixelFormat24bppRGB));
    ASSERT_EQ(area->GetLastStatus(), Ok);
    EXPECT_TRUE(StoredRows(*area, PixelFormat24bppRGB) == expected);
}

TEST(PixelMemory, LargeBitmapsMadeAndFreedOnSeveralThreadsStayTheirOwn) {
    constexpr int kThreads = 4, kRounds = 6, kSide = 1600;
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &faults] {
            for (int round = 0; round < kRounds; ++round) {
                Bitmap b(kSide, kSide, PixelFormat32bppARGB);
                BitmapData d;
                if (b.LockBits(nullptr, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &d) != Ok) {
                    ++faults[size_t(t)];
                    continue;
                }
                auto* bytes = static_cast<uint8_t*>(d.Scan0);
                const size_t size = size_t(d.Stride) * d.Height;
                for (size_t i = 0; i < size; i += 4093)
                    if (bytes[i] != 0) ++faults[size_t(t)];
                std::memset(bytes, 0x10 + t, size);
                for (size_t i = 0; i < size; i += 4093)
                    if (bytes[i] != 0x10 + t) ++faults[size_t(t)];
                b.UnlockBits(&d);
            }
        });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[size_t(t)], 0) << "thread " << t;
}

}  // namespace
