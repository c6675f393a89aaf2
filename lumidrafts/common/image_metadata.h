// The metadata that travels with a photo from loading to saving: the imaging layer's property
// items of a loaded file (PropertyItemList) and the Exif, IPTC and XMP data of a file read and
// written through Exiv2 (CImageMetadata).
#pragma once

#include "lumidrafts/common/photo_exif_info.h"
#include "lumidrafts/platform/imaging/image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The text written into the software item of every photo the program saves.
extern const char* const kImageSoftwareName;

// All property items of a loaded file in one owned buffer, as the imaging layer hands them out.
class PropertyItemList {
public:
    PropertyItemList() = default;
    virtual ~PropertyItemList() = default;
    // The items point into the buffer, so a list is moved, never copied.
    PropertyItemList(const PropertyItemList&) = delete;
    PropertyItemList& operator=(const PropertyItemList&) = delete;
    PropertyItemList(PropertyItemList&&) = default;
    PropertyItemList& operator=(PropertyItemList&&) = default;

    // Empties the list, keeps the title and the time and copies every item of the image; false
    // for a null image or when the size cannot be read.
    bool LoadFromImage(Gdiplus::Image* image, const std::string& title, int64_t fileTime);
    bool Load(Gdiplus::Image* image, const std::string& title, int64_t fileTime) {
        return LoadFromImage(image, title, fileTime);
    }
    // The Exif orientation 1..8 of the first orientation item with a value; 0 otherwise.
    int GetOrientation() const;
    // Removes every item of the image, then sets the kept ones except the thumbnail items and the
    // orientation; the software item names this program. False only for a null image.
    bool ApplyToImage(Gdiplus::Image* image) const;
    bool ApplyTo(Gdiplus::Image* image) const { return ApplyToImage(image); }

    // A new summary record from the items, with the list's title and time. Reading the user
    // comment cuts its trailing blanks inside the list, so a later ApplyTo writes it shortened.
    void GetExifInfo(std::unique_ptr<PhotoExifInfo>& out);

    void Clear();
    const std::string& GetTitle() const { return m_title; }
    int64_t GetFileTime() const { return m_fileTime; }
    uint32_t GetCount() const { return m_count; }
    uint32_t GetTotalSize() const { return m_totalSize; }
    // The item with that id, or null.
    const Gdiplus::PropertyItem* Find(Gdiplus::PROPID id) const;

private:
    const Gdiplus::PropertyItem* Items() const {
        return reinterpret_cast<const Gdiplus::PropertyItem*>(m_buffer.data());
    }
    Gdiplus::PropertyItem* Items() { return reinterpret_cast<Gdiplus::PropertyItem*>(m_buffer.data()); }

    std::string m_title;
    int64_t m_fileTime = 0;
    uint32_t m_count = 0;
    uint32_t m_totalSize = 0;
    std::vector<uint64_t> m_buffer;  // 8-byte units keep the items aligned
};

// A property item's value as a number by its type: integers, rationals (0 for a zero
// denominator) and floats; text and undefined values give 0.
double PropertyItemNumber(const Gdiplus::PropertyItem& item);
// Fills a record from the items in order (the record is not cleared first).
void FillExifInfoFromPropertyItems(Gdiplus::PropertyItem* items, uint32_t count, PhotoExifInfo& info);
// Removes every item of the image; failures are only recorded as the image's last status.
void RemoveAllPropertyItems(Gdiplus::Image* image);
// Sets the software item naming this program.
Gdiplus::Status SetSoftwarePropertyItem(Gdiplus::Image* image);

// A photo's Exif, IPTC and XMP data and its comment, read from and written into files.
class CImageMetadata {
public:
    virtual ~CImageMetadata() = default;
    // A deep copy; the caller deletes it.
    virtual CImageMetadata* Clone() const = 0;
    // Clears the object and reads the file's metadata; false (object empty) when it cannot.
    virtual bool ReadFile(const std::string& path) = 0;
    // Removes the embedded Exif thumbnail, when there is one.
    virtual void RemoveThumbnail() = 0;
    // Writes the object's data into the file, without the orientation (the pixels are upright
    // by then) and with this program as the software; with readExistingFirst the file's own data
    // is kept where the object has none. False when the file cannot be written.
    virtual bool WriteFile(const std::string& path, bool readExistingFirst) = 0;
    virtual bool IsEmpty() const = 0;
    virtual void Clear() = 0;
    // Stores dpi/1 as both resolutions, per inch; a dpi below 1 changes nothing.
    virtual void SetResolution(int dpi) = 0;
    // The horizontal resolution as a whole number; -1 when there is none.
    virtual int GetResolution() const = 0;
    // A new summary record of the held data, with the source's title and creation time.
    virtual void GetExifInfo(std::unique_ptr<PhotoExifInfo>& out) const = 0;
};

// A new, empty metadata object; the caller deletes it.
CImageMetadata* CreateImageMetadata();
// A new object holding the file's metadata; null when it cannot be read.
CImageMetadata* ReadImageMetadata(const std::string& path);

// What CopyImageMetadata copies, as flag bits.
enum : unsigned {
    kCopyMetadataReadTarget = 1,     // keep the target's own data where nothing replaces it
    kCopyMetadataDropThumbnail = 2,  // leave the Exif thumbnail behind
    kCopyMetadataExif = 4,
    kCopyMetadataIptc = 8,
    kCopyMetadataXmp = 16,
    kCopyMetadataComment = 32,
    kCopyMetadataMarkSoftware = 64,  // name this program as the software, drop the orientation
};
// Copies the source file's metadata into the target file; false on any failure.
bool CopyImageMetadata(const std::string& target, const std::string& source, unsigned flags);

// Frees what the metadata library keeps for XMP; the exit's clean-up runs it. A later read
// sets the library up again.
void ShutDownImageMetadata();
