/*
 * Removes metadata from images and reads the date a photo was taken, both through Exiv2. Stripping
 * works on bytes in memory: the two file functions read the file, compare the stripped bytes with
 * the original and write only when they differ. Exiv2 reports trouble by throwing, so each
 * function that calls it catches everything and returns its failure value.
 */
#include "lumidrafts/common/exif_sections.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/path_util.h"

#include <cstdio>
#include <ctime>
#include <sys/stat.h>

// Exiv2 0.27 hands out its objects in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

bool StripExifSections(const std::string& bytes, std::string& stripped) {
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.data()), long(bytes.size()));
        if (!image.get()) return false;
        image->readMetadata();
        image->clearMetadata();
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        // Opening the memory stream again puts its position back to the start, so that the read
        // below covers the whole rewritten image.
        if (io.open() != 0) return false;
        Exiv2::DataBuf data = io.read(long(io.size()));
        io.close();
        if (data.size_ != long(io.size())) return false;
        stripped.assign(reinterpret_cast<const char*>(data.pData_), size_t(data.size_));
        return true;
    } catch (...) {
        return false;
    }
}

int64_t ReadExifDateTime(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    std::string date;
    try {
        auto image = Exiv2::ImageFactory::open(path);
        if (!image.get() || image->imageType() != Exiv2::ImageType::jpeg) return -1;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        for (const char* key : {"Exif.Photo.DateTimeOriginal", "Exif.Image.DateTime", "Exif.Photo.DateTimeDigitized"}) {
            auto it = exif.findKey(Exiv2::ExifKey(key));
            // The first tag present decides. If its text does not parse, the result is -1 and the
            // later tags are not tried.
            if (it != exif.end() && it->count() > 0) {
                date = it->toString();
                break;
            }
        }
    } catch (...) {
        return -1;
    }
    struct tm local {};
    // The separators are read but not counted, which leaves six numbers. "2021:07:04 15:30:05"
    // gives year 2021 and month 7, stored below as 121 and 6. An empty date, when no tag was
    // found, fails here as well.
    if (std::sscanf(date.c_str(), "%d%*c%d%*c%d %d:%d:%d", &local.tm_year, &local.tm_mon, &local.tm_mday,
                    &local.tm_hour, &local.tm_min, &local.tm_sec) != 6)
        return -1;
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;  // daylight saving as the run time knows it for that date
    time_t t = std::mktime(&local);
    return t == time_t(-1) ? -1 : int64_t(t);
}

bool CanDeleteExifFromFile(const std::string& path) {
    const std::string ext = GetFileExt(path);
    if (!IsJpegExt(ext) && !IsPngExt(ext)) return false;
    const int type = IsJpegExt(ext) ? Exiv2::ImageType::jpeg : Exiv2::ImageType::png;
    try {
        // Goes by the extension and the library's abilities alone; the file itself is not opened.
        return Exiv2::ImageFactory::checkMode(type, Exiv2::mdExif) == Exiv2::amReadWrite;
    } catch (...) {
        return false;
    }
}

#pragma GCC diagnostic pop

int RemoveExifSections(const std::string& path) {
    if (IsFileReadOnly(path)) return 0;
    std::string bytes, stripped;
    if (!ReadWholeFile(path, bytes) || !StripExifSections(bytes, stripped)) return 0;
    // Nothing was removed, so the file is not rewritten and keeps its modification time.
    if (stripped == bytes) return 1;
    return WriteFileReplacing(path, stripped) ? 1 : 0;
}

bool DeleteExifFromFile(const std::string& path, bool backup) {
    if (!CanDeleteExifFromFile(path)) return false;
    std::string bytes, stripped;
    if (!ReadWholeFile(path, bytes) || !StripExifSections(bytes, stripped)) return false;
    if (stripped == bytes) return true;

    // Only now that the new content is ready is anything on disk changed, and undone on failure.
    const std::string copy = JoinPath(JoinPath(GetFileFolder(path), "Originals"), GetFileName(path));
    // A copy from an earlier run does not count as made here, so a failed rewrite cannot delete
    // it.
    const bool copyMade = backup && !FileExists(copy);
    if (copyMade && !BackupFileToSubfolder(path, "Originals")) return false;
    struct stat before {};
    // True only when stat succeeded, so before holds a valid mode wherever it is used below.
    const bool wasReadOnly = IsFileReadOnly(path) && ::stat(path.c_str(), &before) == 0;
    if ((wasReadOnly && !SetFileWritable(path, true)) || !WriteFileReplacing(path, stripped)) {
        // The mask keeps the permission bits and drops the file type. The old mode is put back on
        // failure only.
        if (wasReadOnly) ::chmod(path.c_str(), before.st_mode & 07777);
        if (copyMade) RemoveFile(copy);
        return false;
    }
    return true;
}
