// Fonts, font families and string formats; text is laid out and drawn through Pango.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus_types.h"

#include <string>

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace Gdiplus {

class GraphicsPath;

class FontFamily {
public:
    FontFamily() : status_(FontFamilyNotFound) {}
    // Any family name is accepted: fontconfig picks the installed face closest to it.
    explicit FontFamily(const wchar_t* name, void* fontCollection = nullptr);
    FontFamily* Clone() const { return new FontFamily(*this); }
    static const FontFamily* GenericSansSerif();
    static const FontFamily* GenericSerif();
    static const FontFamily* GenericMonospace();
    Status GetFamilyName(wchar_t name[32], uint16_t language = 0) const;
    bool IsAvailable() const { return status_ == Ok; }
    bool IsStyleAvailable(int) const { return status_ == Ok; }
    Status GetLastStatus() const { return status_; }
    const std::string& Utf8Name() const { return name_; }

private:
    std::string name_;
    std::wstring wide_;
    Status status_;
};

class Font {
public:
    Font(const FontFamily* family, REAL emSize, int style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const wchar_t* familyName, REAL emSize, int style = FontStyleRegular, Unit unit = UnitPoint,
         void* fontCollection = nullptr);
    Font* Clone() const { return new Font(*this); }
    Status GetFamily(FontFamily* family) const;
    REAL GetSize() const { return size_; }
    int GetStyle() const { return style_; }
    Unit GetUnit() const { return unit_; }
    // Line spacing in pixels at the given resolution.
    REAL GetHeight(REAL dpi) const;
    bool IsAvailable() const { return status_ == Ok; }
    Status GetLastStatus() const { return status_; }

private:
    FontFamily family_;
    REAL size_;
    int style_;
    Unit unit_;
    Status status_;
};

class StringFormat {
public:
    explicit StringFormat(int formatFlags = 0, uint16_t language = 0) : flags_(formatFlags) { (void)language; }
    StringFormat* Clone() const { return new StringFormat(*this); }
    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();
    Status SetFormatFlags(int flags) {
        flags_ = flags;
        return Ok;
    }
    int GetFormatFlags() const { return flags_; }
    Status SetAlignment(StringAlignment a) {
        align_ = a;
        return Ok;
    }
    StringAlignment GetAlignment() const { return align_; }
    Status SetLineAlignment(StringAlignment a) {
        lineAlign_ = a;
        return Ok;
    }
    StringAlignment GetLineAlignment() const { return lineAlign_; }
    Status SetTrimming(StringTrimming t) {
        trimming_ = t;
        return Ok;
    }
    StringTrimming GetTrimming() const { return trimming_; }
    Status SetHotkeyPrefix(HotkeyPrefix p) {
        hotkey_ = p;
        return Ok;
    }
    HotkeyPrefix GetHotkeyPrefix() const { return hotkey_; }
    Status GetLastStatus() const { return Ok; }

private:
    int flags_;
    StringAlignment align_ = StringAlignmentNear, lineAlign_ = StringAlignmentNear;
    StringTrimming trimming_ = StringTrimmingCharacter;
    HotkeyPrefix hotkey_ = HotkeyPrefixNone;
};

namespace detail {

std::string WideTextToUtf8(const wchar_t* text, int length);

struct TextLayout {
    PangoLayout* layout = nullptr;
    REAL offsetX = 0, offsetY = 0;  // where the layout's origin goes in the layout rectangle's space
    REAL left = 0, top = 0;         // where the text starts inside the layout (alignment within a width)
    REAL width = 0, height = 0;     // the laid-out text's size
    bool vertical = false;
    ~TextLayout();
};

// Lays out text for the context; emSize is in the context's user units.
bool LayOutText(cairo_t* cr, const wchar_t* text, int length, const std::string& family, int style, REAL emSize,
                const RectF& layout, bool atPoint, const StringFormat* format, bool antialias, TextLayout& out);
Status AppendTextPath(GraphicsPath& path, const wchar_t* text, int length, const FontFamily& family, int style,
                      REAL emSize, const RectF& layout, bool atPoint, const StringFormat* format);

}  // namespace detail
}  // namespace Gdiplus
