#include "lumidrafts/common/image_metadata.h"

#include <cstring>

// Exiv2 0.27 hands out its objects in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

using Gdiplus::PropertyItem;
using Gdiplus::PROPID;

const char* const kImageSoftwareName = "Lumidrafts";

namespace {

constexpr PROPID kOrientation = 274;
constexpr PROPID kSoftware = 305;
constexpr PROPID kThumbnailFirst = 20498;
constexpr PROPID kThumbnailLast = 20539;
// Items that describe the picture itself: when any of them is written, the software item is too.
constexpr PROPID kDescriptive[] = {270, 271, 272, 306, 315, 33432, 33434, 33437, 34855, 37386, 37510};

bool SetSoftwareItem(Gdiplus::Image* image) {
    std::string text = kImageSoftwareName;
    std::vector<char> value(text.begin(), text.end());
    value.push_back('\0');
    PropertyItem item{kSoftware, uint32_t(value.size()), Gdiplus::PropertyTagTypeASCII, value.data()};
    return image->SetPropertyItem(&item) == Gdiplus::Ok;
}

}  // namespace

void PropertyItemList::Clear() {
    m_count = 0;
    m_totalSize = 0;
    m_buffer.clear();
}

bool PropertyItemList::LoadFromImage(Gdiplus::Image* image, const std::string& title, int64_t fileTime) {
    Clear();
    m_title = title;
    m_fileTime = fileTime;
    if (!image) return false;
    uint32_t size = 0, count = 0;
    if (image->GetPropertySize(&size, &count) != Gdiplus::Ok) return false;
    if (count == 0 || size == 0) return true;
    std::vector<uint64_t> buffer((size + 7) / 8);
    if (image->GetAllPropertyItems(size, count, reinterpret_cast<PropertyItem*>(buffer.data())) != Gdiplus::Ok)
        return true;  // the items could not be copied: the list stays empty, as for an image without them
    m_buffer = std::move(buffer);
    m_count = count;
    m_totalSize = size;
    return true;
}

const PropertyItem* PropertyItemList::Find(PROPID id) const {
    for (uint32_t i = 0; i < m_count; ++i)
        if (Items()[i].id == id) return &Items()[i];
    return nullptr;
}

int PropertyItemList::GetOrientation() const {
    for (uint32_t i = 0; i < m_count; ++i) {
        const PropertyItem& item = Items()[i];
        if (item.id != kOrientation || !item.value || item.length == 0) continue;
        int value = 0;
        if (item.type == Gdiplus::PropertyTagTypeShort && item.length >= 2) {
            uint16_t v;
            std::memcpy(&v, item.value, 2);
            value = v;
        } else if (item.type == Gdiplus::PropertyTagTypeLong && item.length >= 4) {
            uint32_t v;
            std::memcpy(&v, item.value, 4);
            value = int(v);
        } else {
            value = *static_cast<const uint8_t*>(item.value);
        }
        return value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

bool PropertyItemList::ApplyToImage(Gdiplus::Image* image) const {
    if (!image) return false;
    uint32_t n = image->GetPropertyCount();
    if (n > 0) {
        std::vector<PROPID> ids(n);
        if (image->GetPropertyIdList(n, ids.data()) == Gdiplus::Ok)
            for (PROPID id : ids) image->RemovePropertyItem(id);
    }
    bool softwareKept = false, descriptive = false;
    for (uint32_t i = 0; i < m_count; ++i) {
        const PropertyItem& item = Items()[i];
        if (!item.value || item.length == 0) continue;
        if (item.id >= kThumbnailFirst && item.id <= kThumbnailLast) continue;
        if (item.id == kOrientation) continue;
        if (item.id == kSoftware) {
            softwareKept = SetSoftwareItem(image) || softwareKept;
            continue;
        }
        if (image->SetPropertyItem(&item) != Gdiplus::Ok) continue;
        for (PROPID d : kDescriptive)
            if (item.id == d) descriptive = true;
    }
    if (descriptive && !softwareKept) SetSoftwareItem(image);
    return true;
}

namespace {

class CExivMetadata : public CImageMetadata {
public:
    bool ReadFile(const std::string& path) override {
        Clear();
        try {
            auto image = Exiv2::ImageFactory::open(path);
            if (!image.get()) return false;
            image->readMetadata();
            m_exif = image->exifData();
            m_iptc = image->iptcData();
            m_xmp = image->xmpData();
            m_comment = image->comment();
            return true;
        } catch (...) {
            Clear();
            return false;
        }
    }

    void RemoveThumbnail() override {
        try {
            Exiv2::ExifThumb thumb(m_exif);
            thumb.erase();
        } catch (...) {}
    }

    bool WriteFile(const std::string& path, bool readExistingFirst) override {
        try {
            auto image = Exiv2::ImageFactory::open(path);
            if (!image.get()) return false;
            Exiv2::ExifData exif = m_exif;
            Exiv2::IptcData iptc = m_iptc;
            Exiv2::XmpData xmp = m_xmp;
            std::string comment = m_comment;
            if (readExistingFirst) {
                image->readMetadata();
                for (const auto& d : image->exifData())
                    if (exif.findKey(Exiv2::ExifKey(d.key())) == exif.end()) exif.add(d);
                for (const auto& d : image->iptcData())
                    if (iptc.findKey(Exiv2::IptcKey(d.key())) == iptc.end()) iptc.add(d);
                for (const auto& d : image->xmpData())
                    if (xmp.findKey(Exiv2::XmpKey(d.key())) == xmp.end()) xmp.add(d);
                if (comment.empty()) comment = image->comment();
            }
            // The pixels were turned upright on loading; viewers must not turn them again.
            auto o = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
            if (o != exif.end()) exif.erase(o);
            exif["Exif.Image.Software"] = std::string(kImageSoftwareName);
            image->setExifData(exif);
            image->setIptcData(iptc);
            image->setXmpData(xmp);
            if (!comment.empty()) image->setComment(comment);
            image->writeMetadata();
            return true;
        } catch (...) {
            return false;
        }
    }

    bool IsEmpty() const override { return m_exif.empty() && m_iptc.empty() && m_xmp.empty() && m_comment.empty(); }

private:
    void Clear() {
        m_exif.clear();
        m_iptc.clear();
        m_xmp.clear();
        m_comment.clear();
    }

    Exiv2::ExifData m_exif;
    Exiv2::IptcData m_iptc;
    Exiv2::XmpData m_xmp;
    std::string m_comment;
};

}  // namespace

CImageMetadata* CreateImageMetadata() { return new CExivMetadata(); }

#pragma GCC diagnostic pop

void ShutDownImageMetadata() { Exiv2::XmpParser::terminate(); }
