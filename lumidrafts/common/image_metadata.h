// The metadata that travels with a photo from loading to saving: the imaging layer's property
// items of a loaded file (PropertyItemList) and the Exif, IPTC and XMP data of a file read and
// written through Exiv2 (CImageMetadata).
#pragma once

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

    std::string m_title;
    int64_t m_fileTime = 0;
    uint32_t m_count = 0;
    uint32_t m_totalSize = 0;
    std::vector<uint64_t> m_buffer;  // 8-byte units keep the items aligned
};

// A photo's Exif, IPTC and XMP data and its comment, read from and written into files.
class CImageMetadata {
public:
    virtual ~CImageMetadata() = default;
    // Clears the object and reads the file's metadata; false (object empty) when it cannot.
    virtual bool ReadFile(const std::string& path) = 0;
    // Removes the embedded Exif thumbnail, when there is one.
    virtual void RemoveThumbnail() = 0;
    // Writes the object's data into the file, without the orientation (the pixels are upright
    // by then) and with this program as the software; with readExistingFirst the file's own data
    // is kept where the object has none. False when the file cannot be written.
    virtual bool WriteFile(const std::string& path, bool readExistingFirst) = 0;
    virtual bool IsEmpty() const = 0;
};

// A new, empty metadata object; the caller deletes it.
CImageMetadata* CreateImageMetadata();

// Frees what the metadata library keeps for XMP; the exit's clean-up runs it. A later read
// sets the library up again.
void ShutDownImageMetadata();
