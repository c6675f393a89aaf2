/*
 * Moves photo metadata along two separate paths: GDI+ property items kept in a PropertyItemList,
 * and the Exif, IPTC, XMP and comment blocks that Exiv2 reads, kept in a CExiv2Metadata. Each path
 * loads into memory of its own, can summarise what it holds as a PhotoExifInfo, and can write to
 * another image, where the orientation is left out and the program's software name may be added.
 * CopyImageMetadata goes from file to file without either holder. Failed reads and writes of a
 * file come back as false or null, while a single tag that cannot be converted counts as empty or
 * zero.
 */
#include "lumidrafts/common/image_metadata.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_util.h"

#include <algorithm>
#include <climits>
#include <cmath>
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
    // GDI+ places the item array at the start of this one block and the values behind it. Elements
    // of 8 bytes give the array its alignment, and the rounding up covers a size such as 20 with 3
    // elements.
    std::vector<uint64_t> buffer((size + 7) / 8);
    if (image->GetAllPropertyItems(size, count, reinterpret_cast<PropertyItem*>(buffer.data())) != Gdiplus::Ok)
        return true;  // the items could not be copied: the list stays empty, as for an image without them
    // Moved, not copied: the value pointers inside the items point into this very block, which
    // keeps its place in a move.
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

// Only the first number of the item is used. A type outside the cases, or a value shorter than its
// type needs, gives 0, which callers cannot tell from a stored 0.
double PropertyItemNumber(const PropertyItem& item) {
    if (!item.value) return 0;
    auto read = [&](auto sample) -> double {
        decltype(sample) v{};
        if (item.length < sizeof v) return 0;
        std::memcpy(&v, item.value, sizeof v);
        return double(v);
    };
    switch (item.type) {
    case 1: return read(uint8_t());
    case 3: return read(uint16_t());
    case 4: return read(uint32_t());
    case 5:
    case 10: {
        int32_t r[2];
        if (item.length < sizeof r) return 0;
        std::memcpy(r, item.value, sizeof r);
        return r[1] == 0 ? 0 : double(r[0]) / double(r[1]);
    }
    case 6: return read(int8_t());
    case 8: return read(int16_t());
    case 9: return read(int32_t());
    case 11: return read(float());
    case 12: return read(double());
    default: return 0;
    }
}

namespace {

// Truncated toward zero; values beyond 32 bits (and NaN) give 0 rather than overflowing.
int32_t PropertyItemInt(const PropertyItem& item) {
    double v = PropertyItemNumber(item);
    return v > -2147483649.0 && v < 2147483648.0 ? int32_t(v) : 0;
}

// The value as a NUL-terminated text, never read beyond the item's length.
std::string PropertyItemText(const PropertyItem& item) {
    const char* text = static_cast<const char*>(item.value);
    return std::string(text, strnlen(text, item.length));
}

}  // namespace

// The first orientation item with a value decides, even when it is out of range; later duplicates
// are not looked at. 0 stands for none or for a number outside 1 to 8.
int PropertyItemList::GetOrientation() const {
    for (uint32_t i = 0; i < m_count; ++i) {
        const PropertyItem& item = Items()[i];
        if (item.id != kOrientation || !item.value || item.length == 0) continue;
        int value = PropertyItemInt(item);
        return value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

void RemoveAllPropertyItems(Gdiplus::Image* image) {
    if (!image) return;
    uint32_t n = image->GetPropertyCount();
    if (n == 0) return;
    std::vector<PROPID> ids(n);
    if (image->GetPropertyIdList(n, ids.data()) != Gdiplus::Ok) return;
    for (PROPID id : ids) image->RemovePropertyItem(id);
}

// The image must not be null here, unlike in RemoveAllPropertyItems. The length counts the
// terminating NUL, so the 10 letters of the name make 11 bytes.
Gdiplus::Status SetSoftwarePropertyItem(Gdiplus::Image* image) {
    std::string text = kImageSoftwareName;
    std::vector<char> value(text.begin(), text.end());
    value.push_back('\0');
    PropertyItem item{kSoftware, uint32_t(value.size()), Gdiplus::PropertyTagTypeASCII, value.data()};
    return image->SetPropertyItem(&item);
}

// The image's own items are removed first, so that what the loop skips does not linger from
// before. True means the list was gone through: an item the image refuses is passed over without
// changing the result.
bool PropertyItemList::ApplyToImage(Gdiplus::Image* image) const {
    if (!image) return false;
    RemoveAllPropertyItems(image);
    bool softwareWritten = false, descriptive = false;
    for (uint32_t i = 0; i < m_count; ++i) {
        const PropertyItem& item = Items()[i];
        if (!item.value || item.length == 0) continue;
        if (item.id >= kThumbnailFirst && item.id <= kThumbnailLast) continue;
        if (item.id == kOrientation) continue;
        if (item.id == kSoftware) {
            // The stored name is replaced by the program's own. The second operand keeps an
            // earlier success when a duplicate item fails.
            softwareWritten = SetSoftwarePropertyItem(image) == Gdiplus::Ok || softwareWritten;
            continue;
        }
        if (image->SetPropertyItem(&item) != Gdiplus::Ok) continue;
        for (PROPID d : kDescriptive)
            if (item.id == d) descriptive = true;
    }
    // A list with 272 but no 305 gets the software name added here; one with 37380 alone does not.
    if (descriptive && !softwareWritten) SetSoftwarePropertyItem(image);
    return true;
}

// Goes through the items once in their stored order, so a preferred tag has to win whether it
// comes before or after its substitutes: it writes without a test, while a substitute writes only
// into a field still unset. This relies on the fields of info being unset on entry. The items are
// not read-only: the user comment is changed in place.
void FillExifInfoFromPropertyItems(PropertyItem* items, uint32_t count, PhotoExifInfo& info) {
    PhotoExifInfo::Camera& c = info.camera;
    bool orientationSeen = false;
    auto hasDate = [&] { return c.date[0] >= '0' && c.date[0] <= '9'; };
    for (uint32_t i = 0; i < count; ++i) {
        PropertyItem& item = items[i];
        if (item.length == 0 || !item.value) continue;
        switch (item.id) {
        case 270: info.description = PropertyItemText(item); break;
        case 271: PhotoExifInfo::SetField(c.make, PropertyItemText(item)); break;
        case 272: PhotoExifInfo::SetField(c.model, PropertyItemText(item)); break;
        case 305: info.software = PropertyItemText(item); break;
        case 315: info.artist = PropertyItemText(item); break;
        case 274:
            if (!orientationSeen) {
                orientationSeen = true;
                int o = PropertyItemInt(item);
                c.orientation = o >= 1 && o <= 8 ? o : 0;
            }
            break;
        case 33432: {
            std::string text = PropertyItemText(item);
            // Two texts can share this item, each ended by a NUL. For A, NUL, BC, NUL the length
            // is 5, text is A and n is 2, so the editor's part is looked for in the last 3 bytes.
            // When n equals the length there is no second part.
            size_t n = text.size() + 1;
            if (n == item.length) {
                info.photographerCopyright = text;
            } else if (n < item.length) {
                const char* rest = static_cast<const char*>(item.value) + n;
                info.editorCopyright = std::string(rest, strnlen(rest, item.length - n));
                if (text.empty() || text[0] != ' ') info.photographerCopyright = text;
            }
            break;
        }
        case 33434: c.exposureTime = float(PropertyItemNumber(item)); break;
        case 33437: c.aperture = float(PropertyItemNumber(item)); break;
        case 37380: c.exposureBias = float(PropertyItemNumber(item)); break;
        case 37382: c.subjectDistance = float(PropertyItemNumber(item)); break;
        case 37386: c.focalLength = float(PropertyItemNumber(item)); break;
        case 41988: c.digitalZoom = float(PropertyItemNumber(item)); break;
        case 34850: c.exposureProgram = PropertyItemInt(item); break;
        case 37383: c.meteringMode = PropertyItemInt(item); break;
        case 37384: c.lightSource = PropertyItemInt(item); break;
        case 41986: c.exposureMode = PropertyItemInt(item); break;
        case 41989: c.focalLength35 = PropertyItemInt(item); break;
        case 37385:
            c.flashPresent = 1;
            c.flash = PropertyItemInt(item);
            break;
        case 41987:
            c.whiteBalancePresent = 1;
            c.whiteBalance = PropertyItemInt(item);
            break;
        case 34855: c.iso = PhotoExifInfo::IsoFromSpeedRating(PropertyItemInt(item)); break;
        case 41493:
            if (c.iso == 0) c.iso = PropertyItemInt(item);
            break;
        case 36867: PhotoExifInfo::SetField(c.date, PropertyItemText(item)); break;
        case 306:
        case 36868:
            if (!hasDate()) PhotoExifInfo::SetField(c.date, PropertyItemText(item));
            break;
        case 37377:
            // Seconds from a base-2 logarithm: a stored 7 gives 1/128, about 0.0078.
            if (c.exposureTime == 0) c.exposureTime = float(1.0 / std::exp(std::log(2.0) * PropertyItemNumber(item)));
            break;
        case 37378:
        case 37381:
            // The f-number is 2 to half the stored value: 6 gives 8. Of 37378 and 37381 the first
            // one met stays, unless 33437 overwrites it.
            if (c.aperture == 0) c.aperture = float(std::exp(std::log(2.0) * PropertyItemNumber(item) * 0.5));
            break;
        case 37510: {
            // The trailing blanks are cut in the list's own value, so the saved comment is cut too.
            char* value = static_cast<char*>(item.value);
            for (uint32_t end = item.length; end > 0 && value[end - 1] == ' '; --end) value[end - 1] = '\0';
            size_t length = strnlen(value, item.length);
            // The marker fills 8 bytes in Exif, ASCII and three NULs, so the text usually starts
            // at 8. The search from 5 to 9 also takes text placed right behind the letters, and
            // skips up to two more bytes of padding. With nothing but blanks and NULs there,
            // c.comment is left as it was.
            if (item.length >= 5 && std::memcmp(value, "ASCII", 5) == 0) {
                for (uint32_t at = 5; at < 10 && at < item.length; ++at) {
                    if (value[at] == '\0' || value[at] == ' ') continue;
                    const char* start = value + at;
                    PhotoExifInfo::SetField(c.comment, PhotoExifInfo::kMaxComment + 1,
                                            std::string(start, strnlen(start, item.length - at)));
                    break;
                }
            } else {
                PhotoExifInfo::SetField(c.comment, PhotoExifInfo::kMaxComment + 1, std::string(value, length));
            }
            break;
        }
        case 40962: c.width = PropertyItemInt(item); break;
        case 40963: c.height = PropertyItemInt(item); break;
        default: break;
        }
    }
}

// Not const because the fill cuts the user comment's trailing blanks in this list's buffer; an
// ApplyToImage after this call writes the shortened value.
void PropertyItemList::GetExifInfo(std::unique_ptr<PhotoExifInfo>& out) {
    out = std::make_unique<PhotoExifInfo>();
    FillExifInfoFromPropertyItems(Items(), m_count, *out);
    out->title = m_title;
    out->fileTime = m_fileTime;
}

namespace {

constexpr const char* kOrientationKey = "Exif.Image.Orientation";
constexpr const char* kSoftwareKey = "Exif.Image.Software";

// The Exif data as this program writes it: its software named, no orientation (the pixels are
// upright by then); an Exiv2 error skips the edits that remain.
void MarkSoftware(Exiv2::ExifData& exif, bool dropThumbnail) {
    try {
        // The index operator adds the tag when it is missing, so an empty set would gain one;
        // WriteFile and CopyImageMetadata both test for an empty set before they call this.
        exif[kSoftwareKey] = std::string(kImageSoftwareName);
        auto o = exif.findKey(Exiv2::ExifKey(kOrientationKey));
        if (o != exif.end()) exif.erase(o);
        if (dropThumbnail) {
            Exiv2::ExifThumb thumb(exif);
            thumb.erase();
        }
    } catch (...) {}
}

// The result points into exif and holds only until that set changes. It is null for a missing tag
// and for a key Exiv2 does not know, which it reports by throwing.
const Exiv2::Exifdatum* FindDatum(const Exiv2::ExifData& exif, const char* key) {
    try {
        auto it = exif.findKey(Exiv2::ExifKey(key));
        return it == exif.end() ? nullptr : &*it;
    } catch (...) {
        return nullptr;
    }
}

long WholeNumber(const Exiv2::Exifdatum& d) {
    try {
        if (d.count() == 0) return 0;
        long v = d.toLong(0);
        // ok() reports on the last conversion, so it has to be asked after toLong.
        return d.value().ok() ? v : 0;
    } catch (...) {
        return 0;
    }
}

float Number(const Exiv2::Exifdatum& d) {
    try {
        if (d.count() == 0) return 0;
        float v = d.toFloat(0);
        // Infinity and NaN become 0 too, which lets GetExifInfo's comparisons with 0 take them as
        // not set.
        return d.value().ok() && std::isfinite(v) ? v : 0;
    } catch (...) {
        return 0;
    }
}

std::string Text(const Exiv2::Exifdatum& d) {
    try {
        return d.toString();
    } catch (...) {
        return std::string();
    }
}

// The value's bytes with embedded NULs kept, without the terminating ones.
std::string RawText(const Exiv2::Exifdatum& d) {
    try {
        std::vector<Exiv2::byte> bytes(d.size());
        if (!bytes.empty()) d.copy(bytes.data(), Exiv2::littleEndian);
        std::string text(bytes.begin(), bytes.end());
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return text;
    } catch (...) {
        return std::string();
    }
}

// Truncated toward zero and held to the 32-bit range; NaN gives 0.
int32_t ToInt32(double value) {
    // NaN has to go first: clamp would pass it through and the cast would then be undefined.
    if (!(value == value)) return 0;
    return int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}
int32_t ToInt32(long value) { return int32_t(std::clamp<long>(value, INT32_MIN, INT32_MAX)); }

double PowerOfTwo(double exponent) { return std::exp(std::log(2.0) * exponent); }

// Keeps copies of the blocks taken from a file, with no file held open between calls, so what was
// read from one image can be changed and written to another. Exiv2 reports errors by throwing; the
// methods that read, write or edit turn that into false or leave the rest of the edit undone.
class CExiv2Metadata : public CImageMetadata {
public:
    CImageMetadata* Clone() const override { return new CExiv2Metadata(*this); }

    bool ReadFile(const std::string& path) override {
        // Cleared at the start and again on an exception, so a failed read leaves neither the old
        // content nor half of the new.
        Clear();
        try {
            auto image = Exiv2::ImageFactory::open(path);
            if (!image.get()) return false;
            image->readMetadata();
            m_title = GetFileTitle(path);
            int64_t created = GetFileCreationTime(path);
            m_fileTime = created > 0 ? created : 0;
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
            const char* extension = thumb.extension();
            if (extension && *extension) thumb.erase();
        } catch (...) {}
    }

    // The target must already exist as an image, since only its metadata is replaced. With
    // readExistingFirst, blocks that are empty here keep what the target had; without it they
    // start empty and writeMetadata removes them from the target.
    bool WriteFile(const std::string& path, bool readExistingFirst) override {
        try {
            auto image = Exiv2::ImageFactory::open(path);
            if (!image.get()) return false;
            if (readExistingFirst) image->readMetadata();
            if (!m_exif.empty()) {
                // Marked on a copy, so this object keeps its orientation and thumbnail and can be
                // written again or queried later.
                Exiv2::ExifData exif = m_exif;
                MarkSoftware(exif, true);
                image->setExifData(exif);
            }
            if (!m_iptc.empty()) image->setIptcData(m_iptc);
            if (!m_xmp.empty()) image->setXmpData(m_xmp);
            if (!m_comment.empty()) image->setComment(m_comment);
            image->writeMetadata();
            return true;
        } catch (...) {
            return false;
        }
    }

    bool IsEmpty() const override { return m_exif.empty() && m_iptc.empty() && m_xmp.empty() && m_comment.empty(); }

    void Clear() override {
        m_title.clear();
        m_fileTime = 0;
        m_exif.clear();
        m_iptc.clear();
        m_xmp.clear();
        m_comment.clear();
    }

    void SetResolution(int dpi) override {
        if (dpi < 1) return;
        try {
            // The resolution is a fraction with denominator 1, so 300 is stored as 300/1. setValue
            // clones the value, which is why locals will do.
            Exiv2::URationalValue value;
            value.value_.push_back({uint32_t(dpi), 1u});
            m_exif["Exif.Image.XResolution"].setValue(&value);
            m_exif["Exif.Image.YResolution"].setValue(&value);
            Exiv2::UShortValue unit;
            // 2 is the Exif code for inches, the unit GetExifInfo shows as DPI.
            unit.value_.push_back(2);
            m_exif["Exif.Image.ResolutionUnit"].setValue(&unit);
        } catch (...) {}
    }

    int GetResolution() const override {
        const Exiv2::Exifdatum* d = FindDatum(m_exif, "Exif.Image.XResolution");
        return d ? ToInt32(WholeNumber(*d)) : -1;
    }

    // Looks tags up by name, so unlike in FillExifInfoFromPropertyItems the order of the
    // statements below decides which of two related tags wins, not their order in the file. out
    // gets a new object even when no metadata is held.
    void GetExifInfo(std::unique_ptr<PhotoExifInfo>& out) const override {
        out = std::make_unique<PhotoExifInfo>();
        PhotoExifInfo& info = *out;
        PhotoExifInfo::Camera& c = info.camera;
        info.title = m_title;
        info.fileTime = m_fileTime;
        auto find = [&](const char* key) { return FindDatum(m_exif, key); };
        const Exiv2::Exifdatum* d = nullptr;

        if ((d = find("Exif.Image.Make"))) PhotoExifInfo::SetField(c.make, Text(*d));
        if ((d = find("Exif.Image.Model"))) PhotoExifInfo::SetField(c.model, Text(*d));
        if ((d = find("Exif.Image.Software"))) info.software = Text(*d);
        if ((d = find("Exif.Image.Artist"))) info.artist = Text(*d);
        if ((d = find("Exif.Image.ImageDescription"))) info.description = Text(*d);

        auto hasDate = [&] { return c.date[0] >= '0' && c.date[0] <= '9'; };
        if ((d = find("Exif.Photo.DateTimeOriginal"))) PhotoExifInfo::SetField(c.date, Text(*d));
        // DateTime is tried before DateTimeDigitized, each only while no date that starts with a
        // digit is set.
        for (const char* key : {"Exif.Image.DateTime", "Exif.Photo.DateTimeDigitized"})
            if (!hasDate() && (d = find(key))) PhotoExifInfo::SetField(c.date, Text(*d));

        if ((d = find("Exif.Photo.UserComment"))) {
            std::string text = Text(*d);
            // Exiv2 writes the character-set marker with quotes in older versions, without in newer.
            static const char* const kAsciiMarkers[] = {"ASCII", "charset=\"Ascii\"", "charset=Ascii"};
            for (const char* marker : kAsciiMarkers)
                if (StartsWith(text, marker)) {
                    text = text.substr(std::strlen(marker));
                    break;
                }
            PhotoExifInfo::SetField(c.comment, PhotoExifInfo::kMaxComment + 1, TrimString(text, " \t\r\n"));
        }
        // The image's own comment block serves when Exif gives no comment or only blanks.
        if (c.comment[0] == '\0' && !m_comment.empty())
            PhotoExifInfo::SetField(c.comment, PhotoExifInfo::kMaxComment + 1, TrimString(m_comment, " \t\r\n"));

        if ((d = find("Exif.Photo.FNumber"))) c.aperture = Number(*d);
        d = find("Exif.Photo.ApertureValue");
        if (!d) d = find("Exif.Photo.MaxApertureValue");
        if (d && c.aperture == 0) c.aperture = float(PowerOfTwo(Number(*d) * 0.5));

        if ((d = find("Exif.Photo.FocalLength"))) c.focalLength = Number(*d);
        if ((d = find("Exif.Photo.SubjectDistance"))) c.subjectDistance = Number(*d);
        if ((d = find("Exif.Photo.ExposureTime"))) c.exposureTime = Number(*d);
        if ((d = find("Exif.Photo.ShutterSpeedValue")) && c.exposureTime == 0)
            c.exposureTime = float(1.0 / PowerOfTwo(Number(*d)));
        if ((d = find("Exif.Photo.Flash"))) {
            c.flashPresent = 1;
            c.flash = ToInt32(WholeNumber(*d));
        }
        if ((d = find(kOrientationKey))) {
            long o = WholeNumber(*d);
            c.orientation = o >= 1 && o <= 8 ? int32_t(o) : 0;
        }
        if ((d = find("Exif.Photo.PixelYDimension"))) c.height = ToInt32(WholeNumber(*d));
        if ((d = find("Exif.Photo.PixelXDimension"))) c.width = ToInt32(WholeNumber(*d));
        if ((d = find("Exif.Photo.ExposureBiasValue"))) c.exposureBias = Number(*d);
        if ((d = find("Exif.Photo.WhiteBalance"))) {
            c.whiteBalancePresent = 1;
            c.whiteBalance = ToInt32(WholeNumber(*d));
        }
        if ((d = find("Exif.Photo.LightSource"))) c.lightSource = ToInt32(WholeNumber(*d));
        if ((d = find("Exif.Photo.MeteringMode"))) c.meteringMode = ToInt32(WholeNumber(*d));
        if ((d = find("Exif.Photo.ExposureProgram"))) c.exposureProgram = ToInt32(WholeNumber(*d));
        // Must come before ISOSpeedRatings, which overwrites it when present.
        if ((d = find("Exif.Photo.ExposureIndex")) && c.iso == 0) c.iso = ToInt32(Number(*d));
        if ((d = find("Exif.Photo.ExposureMode"))) c.exposureMode = ToInt32(WholeNumber(*d));
        if ((d = find("Exif.Photo.ISOSpeedRatings"))) {
            c.iso = PhotoExifInfo::IsoFromSpeedRating(WholeNumber(*d));
        }
        if ((d = find("Exif.Photo.DigitalZoomRatio"))) c.digitalZoom = Number(*d);
        if ((d = find("Exif.Photo.FocalLengthIn35mmFilm"))) c.focalLength35 = ToInt32(WholeNumber(*d));

        if ((d = find("Exif.Image.Copyright"))) {
            std::string text = RawText(*d);
            size_t nul = text.find('\0');
            if (nul == std::string::npos) {
                info.photographerCopyright = text;
            } else {
                std::string first = text.substr(0, nul), second = text.substr(nul + 1);
                second = second.substr(0, second.find('\0'));
                if (first != " ") info.photographerCopyright = first;
                if (!second.empty()) info.editorCopyright = second;
            }
        }

        std::string suffix = " DPI";
        if ((d = find("Exif.Image.ResolutionUnit"))) {
            long unit = WholeNumber(*d);
            // With unit 3 a resolution of 118 reads 118 Unit(3); a missing unit tag is shown as
            // DPI.
            if (unit != 2) suffix = " Unit(" + std::to_string(unit) + ")";
        }
        if ((d = find("Exif.Image.XResolution"))) info.xResolutionText = std::to_string(WholeNumber(*d)) + suffix;
        if ((d = find("Exif.Image.YResolution"))) info.yResolutionText = std::to_string(WholeNumber(*d)) + suffix;
    }

private:
    std::string m_title;
    int64_t m_fileTime = 0;
    Exiv2::ExifData m_exif;
    Exiv2::IptcData m_iptc;
    Exiv2::XmpData m_xmp;
    std::string m_comment;
};

}  // namespace

CImageMetadata* CreateImageMetadata() { return new CExiv2Metadata(); }

CImageMetadata* ReadImageMetadata(const std::string& path) {
    // Frees the object when the read fails; on success release hands it to the caller, who must
    // delete it. A readable image without metadata gives an object whose IsEmpty is true, not
    // null.
    std::unique_ptr<CImageMetadata> metadata(CreateImageMetadata());
    return metadata->ReadFile(path) ? metadata.release() : nullptr;
}

bool CopyImageMetadata(const std::string& target, const std::string& source, unsigned flags) {
    try {
        auto from = Exiv2::ImageFactory::open(source);
        if (!from.get()) return false;
        from->readMetadata();
        auto to = Exiv2::ImageFactory::open(target);
        if (!to.get()) return false;
        // Has to come before the setters, as reading would replace what they set. Without it,
        // blocks not chosen by the flags are empty in to and vanish from the target on writing.
        if (flags & kCopyMetadataReadTarget) to->readMetadata();
        if (flags & kCopyMetadataExif) {
            Exiv2::ExifData exif = from->exifData();
            if (!exif.empty()) {
                // False, because the thumbnail has a flag of its own. MarkSoftware also takes the
                // orientation out.
                if (flags & kCopyMetadataMarkSoftware) MarkSoftware(exif, false);
                if (flags & kCopyMetadataDropThumbnail) {
                    Exiv2::ExifThumb thumb(exif);
                    thumb.erase();
                }
            }
            // Set even when the source has none, which clears the target's Exif data.
            to->setExifData(exif);
        }
        if (flags & kCopyMetadataIptc) to->setIptcData(from->iptcData());
        if (flags & kCopyMetadataXmp) to->setXmpData(from->xmpData());
        if (flags & kCopyMetadataComment) to->setComment(from->comment());
        to->writeMetadata();
        return true;
    } catch (...) {
        return false;
    }
}

#pragma GCC diagnostic pop

// Releases the XMP toolkit that Exiv2 shares across the process, so it belongs after the last use
// of metadata on any thread.
void ShutDownImageMetadata() { Exiv2::XmpParser::terminate(); }
