/*
 * Checks the removal of Exif data from photos on disk and the reading of the date taken. The tests
 * build real pictures in a temporary folder and tag them, and the removal tests then compare tags,
 * bytes, permission bits and folder content around the call. Success has to leave a picture that
 * still decodes and no longer has the tag, while a refusal or failure has to leave the bytes as
 * they were.
 */
#include "lumidrafts/common/exif_sections.h"

#include "photo_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the permission bits without the file type. The struct starts zeroed, so a failed stat
// gives 0 and not leftover memory.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// A directory iterator promises no order, so the names are sorted to make them comparable with a
// fixed list.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes the picture, then its tags, and sets the mode last: with 0444 set earlier, an ordinary
// user could no longer write the tags.
std::string WriteTaggedPhoto(const support::temp_dir& dir, const std::string& name, mode_t mode,
                             const wchar_t* mime = L"image/jpeg") {
    const std::string path = dir / name;
    photo_files::WritePicture(path, 16, 8, mime);
    photo_files::WriteExif(path, {{"Exif.Image.Make", "Maker"}, {"Exif.Photo.DateTimeOriginal", "2011:07:04 12:30:00"}},
                           "a comment");
    ::chmod(path.c_str(), mode);
    return path;
}

TEST(ExifSections, StrippedPhotosDecodeAndKeepTheirMode) {
    struct Case {
        const char* name;
        const wchar_t* mime;
        mode_t mode;
        bool backup;
        mode_t modeAfter;
    } cases[] = {
        {"a.jpg", L"image/jpeg", 0640, false, 0640},
        {"b.JPEG", L"image/jpeg", 0604, true, 0604},
        {"c.png", L"image/png", 0644, false, 0644},
        {"d.jpg", L"image/jpeg", 0444, false, 0644},  // a read-only photo is made writable
    };
    for (const Case& c : cases) {
        support::temp_dir dir;
        const std::string path = WriteTaggedPhoto(dir, c.name, c.mode, c.mime);
        // Taken before the strip, because the backup has to match the photo with its tags still in
        // it.
        std::string original = support::temp_dir::read(path);
        ASSERT_EQ(photo_files::ExifText(path, "Exif.Image.Make"), "Maker") << c.name;
        ASSERT_TRUE(DeleteExifFromFile(path, c.backup)) << c.name;
        EXPECT_EQ(photo_files::ExifText(path, "Exif.Image.Make"), "<none>") << c.name;
        EXPECT_EQ(ModeOf(path), c.modeAfter) << c.name;
        Gdiplus::Bitmap decoded(path.c_str());
        EXPECT_EQ(decoded.GetLastStatus(), Gdiplus::Ok) << c.name;
        EXPECT_EQ(decoded.GetWidth(), 16u) << c.name;
        // Nothing left behind beside it but the copy that was asked for.
        std::vector<std::string> expected = {c.name};
        // Goes to the front because Names sorts by byte value, where the capital O comes before
        // the lower-case names of the table.
        if (c.backup) expected.insert(expected.begin(), "Originals");
        EXPECT_EQ(Names(dir.path()), expected) << c.name;
        if (c.backup) {
            EXPECT_EQ(support::temp_dir::read(dir / (std::string("Originals/") + c.name)), original);
        }
        // A second strip finds nothing to do.
        EXPECT_EQ(RemoveExifSections(path), 1) << c.name;
    }
}

TEST(ExifSections, RefusalsAndFailuresLeaveThePhotoWhole) {
    support::temp_dir dir;
    // Not a photo type the command is for.
    const std::string bmp = dir / "p.bmp";
    photo_files::WritePicture(bmp, 4, 4, L"image/bmp");
    std::string before = support::temp_dir::read(bmp);
    EXPECT_FALSE(CanDeleteExifFromFile(bmp));
    EXPECT_FALSE(DeleteExifFromFile(bmp, true));
    for (const char* offered : {"a.jpg", "b.JPEG", "c.png"})
        EXPECT_TRUE(CanDeleteExifFromFile(dir / offered)) << offered;
    EXPECT_EQ(support::temp_dir::read(bmp), before);
    // A damaged JPEG: no backup, no mode change, the bytes as they were.
    const std::string broken = dir / "broken.jpg";
    // The length is given because the text holds NUL bytes, at which a plain C string would end.
    // It counts 6 + 13 bytes and the literal's own closing NUL, 20 in all. The literal is split so
    // that the E of "Exif" isn't read as a further hex digit of \x10.
    support::temp_dir::write(broken, std::string("\xFF\xD8\xFF\xE1\x00\x10"
                                                 "Exif\0\0garbage",
                                                 20));
    ::chmod(broken.c_str(), 0444);
    before = support::temp_dir::read(broken);
    EXPECT_FALSE(DeleteExifFromFile(broken, true));
    EXPECT_EQ(support::temp_dir::read(broken), before);
    // A successful strip turns 0444 into 0644, as the table above shows, so the unchanged mode
    // tells that the damaged file didn't get that far or was put back.
    EXPECT_EQ(ModeOf(broken), 0444u);
    EXPECT_FALSE(std::filesystem::exists(dir / "Originals"));
    EXPECT_FALSE(DeleteExifFromFile(dir / "missing.jpg", false));
    // The plain entry point refuses a file it may not write.
    const std::string locked = WriteTaggedPhoto(dir, "locked.jpg", 0444);
    before = support::temp_dir::read(locked);
    EXPECT_EQ(RemoveExifSections(locked), 0);
    EXPECT_EQ(support::temp_dir::read(locked), before);
}

// Sets or clears the file system's immutable flag; false where the process may not (not root,
// or a file system without it).
bool SetImmutable(const std::string& path, bool on) {
    // Read-only access is enough for the flag calls, and it is needed for clearing: Linux refuses
    // to open an immutable file for writing. The current flags are read first so that only the
    // immutable bit changes, and if that read fails nothing is set.
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

TEST(ExifSections, ARewriteThatFailsTakesBackTheCopy) {
    support::temp_dir dir;
    const std::string path = WriteTaggedPhoto(dir, "fixed.jpg", 0644);
    const std::string before = support::temp_dir::read(path);
    // The flag stops even root from writing, which a mode of 0444 would not, so the rewrite is
    // sure to fail.
    if (!SetImmutable(path, true)) GTEST_SKIP() << "the immutable flag needs root and a file system that has it";
    const bool removed = DeleteExifFromFile(path, true);
    // Cleared before the checks, since an immutable file can't be deleted and the temporary folder
    // could not be removed.
    SetImmutable(path, false);
    EXPECT_FALSE(removed);
    EXPECT_EQ(support::temp_dir::read(path), before);
    EXPECT_EQ(ModeOf(path), 0644u);
    EXPECT_FALSE(std::filesystem::exists(dir / "Originals/fixed.jpg"));
    // An empty Originals folder may stay behind, but no other name, such as that of a half-written
    // file, may.
    for (const std::string& name : Names(dir.path())) EXPECT_TRUE(name == "fixed.jpg" || name == "Originals") << name;
}

TEST(ExifSections, DateTakenAsLocalTime) {
    support::temp_dir dir;
    const std::string jpeg = WriteTaggedPhoto(dir, "dated.jpg", 0644);
    struct tm local {};
    // tm_year counts from 1900 and tm_mon from 0, so 6 is July. With tm_isdst at -1, mktime works
    // out for itself whether summer time applies on that day.
    local.tm_year = 2011 - 1900;
    local.tm_mon = 6;
    local.tm_mday = 4;
    local.tm_hour = 12;
    local.tm_min = 30;
    local.tm_isdst = -1;
    EXPECT_EQ(ReadExifDateTime(jpeg), int64_t(std::mktime(&local)));

    const std::string png = WriteTaggedPhoto(dir, "dated.png", 0644, L"image/png");
    // The PNG got the same date tag as the JPEG, so -1 comes from the kind of file and not from a
    // missing date.
    EXPECT_EQ(ReadExifDateTime(png), -1);
    const std::string plain = dir / "plain.jpg";
    photo_files::WritePicture(plain, 4, 4);
    EXPECT_EQ(ReadExifDateTime(plain), -1);
    // The tag exists but stops after the month, and an incomplete date has to count as none.
    photo_files::WriteExif(plain, {{"Exif.Photo.DateTimeOriginal", "2011:07"}});
    EXPECT_EQ(ReadExifDateTime(plain), -1);
    EXPECT_EQ(ReadExifDateTime(dir / "missing.jpg"), -1);
}

}  // namespace
