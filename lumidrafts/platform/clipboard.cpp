/*
 * Maps clipboard calls made between an opening and a closing onto GTK's clipboard, which hands
 * data out on request. Formats gather in a pending offer; closing publishes it, and GTK then calls
 * back for the bytes when some program asks. Reading goes the other way: a target is chosen, its
 * bytes are fetched and decoded into a new handle, also when the program reads its own offer. One
 * state object holds the open flag, the pending offer and the handles given out, which live until
 * the next opening.
 */
#include "lumidrafts/platform/clipboard.h"

#include "lumidrafts/platform/drop_files.h"
#include "lumidrafts/platform/ui_thread.h"

#include <gtk/gtk.h>

#include <cstring>
#include <map>
#include <memory>

namespace {

// What the program put on the clipboard: format to data, owned here until the clipboard changes.
struct Offer {
    // At most one handle per format; the destructor frees them when the last shared_ptr goes,
    // whether that is the pending one or the one held for GTK.
    std::map<UINT, void*> data;
    ~Offer() {
        for (auto& [format, d] : data) afx::detail::FreeFormatData(format, d);
    }
};

struct ClipboardState {
    bool open = false;
    // Set by EmptyClipboard, so that closing with no data still clears the desktop's clipboard,
    // while a session that only read leaves it alone.
    bool emptied = false;
    std::shared_ptr<Offer> pending;                // being filled between EmptyClipboard and CloseClipboard
    std::vector<std::pair<UINT, void*>> received;  // given out by GetClipboardData
};

ClipboardState& State() {
    static ClipboardState state;
    return state;
}

// Runs at each successful opening, so handles from GetClipboardData stay usable after
// CloseClipboard but not past the next OpenClipboard.
void FreeReceived() {
    for (auto& [format, d] : State().received) afx::detail::FreeFormatData(format, d);
    State().received.clear();
}

GtkClipboard* Board() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

// Copies a device bitmap into a new pixbuf that the caller must unref; null when GetObject fails,
// the bitmap has no area or its bits cannot be read.
GdkPixbuf* PixbufOfBitmap(HBITMAP bitmap) {
    BITMAP info;
    if (GetObject(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
    BITMAPINFO header;
    header.bmiHeader.biWidth = info.bmWidth;
    // The negative height asks for top-down rows, the order a pixbuf uses, so the loop can copy
    // row y to row y.
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biBitCount = 32;
    std::vector<uint8_t> bits(static_cast<size_t>(info.bmWidth) * info.bmHeight * 4);
    if (GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(info.bmHeight), bits.data(), &header, DIB_RGB_COLORS) == 0)
        return nullptr;
    // Device bitmaps carry no meaningful alpha: the image goes out opaque.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, info.bmWidth, info.bmHeight);
    if (pixbuf == nullptr) return nullptr;
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* out = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            // Source rows are packed at four bytes a pixel; the pixbuf's rows may be padded, so
            // they are reached through its stride. Blue, green, red turns into red, green, blue.
            const uint8_t* s = &bits[(static_cast<size_t>(y) * info.bmWidth + x) * 4];
            guchar* d = out + static_cast<size_t>(y) * stride + x * 3;
            d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
    return pixbuf;
}

// A DIB in global memory: a 40-byte header (three masks after it for BI_BITFIELDS), then the
// 24- or 32-bit rows, bottom-up unless the height is negative.
GdkPixbuf* PixbufOfDib(HGLOBAL memory) {
    size_t size = GlobalSize(memory);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(memory));
    if (bytes == nullptr || size < sizeof(BITMAPINFOHEADER)) {
        GlobalUnlock(memory);
        return nullptr;
    }
    BITMAPINFOHEADER h;
    // Copied out rather than read in place, so the header needs no particular alignment.
    std::memcpy(&h, bytes, sizeof h);
    GdkPixbuf* pixbuf = nullptr;
    // Widened to 64 bits before the sign is changed, since the lowest 32-bit height has no
    // positive counterpart.
    int64_t width = h.biWidth, height = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
    size_t offset = h.biSize + (h.biCompression == BI_BITFIELDS ? 12 : 0);
    bool supported = (h.biBitCount == 32 || h.biBitCount == 24) &&
                     (h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && h.biBitCount == 32)) &&
                     h.biSize >= sizeof(BITMAPINFOHEADER) && width > 0 && height > 0 && width <= kMaxGdiBitmapSide &&
                     height <= kMaxGdiBitmapSide && width * height <= kMaxGdiBitmapPixels;
    size_t pixel = h.biBitCount / 8;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3)
    // / 4 * 4 gives 16.
    size_t stride = supported ? (static_cast<size_t>(width) * pixel + 3) / 4 * 4 : 0;
    // The offset is checked against the size first, so the subtraction cannot wrap; a block too
    // short for its rows yields null.
    if (supported && offset <= size && stride * static_cast<size_t>(height) <= size - offset)
        pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, static_cast<int>(width), static_cast<int>(height));
    if (pixbuf != nullptr) {
        int outStride = gdk_pixbuf_get_rowstride(pixbuf);
        guchar* out = gdk_pixbuf_get_pixels(pixbuf);
        for (int64_t y = 0; y < height; ++y) {
            // For a bottom-up block of 3 rows, output row 0 reads stored row 2; with a negative
            // height the rows are already in output order.
            int64_t row = h.biHeight < 0 ? y : height - 1 - y;
            const uint8_t* s = bytes + offset + static_cast<size_t>(row) * stride;
            guchar* d = out + static_cast<size_t>(y) * outStride;
            for (int64_t x = 0; x < width; ++x, s += pixel, d += 3) d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
    }
    GlobalUnlock(memory);
    return pixbuf;
}

// Rows of 32-bit pixels (blue, green, red, opaque alpha), top-down.
std::vector<uint8_t> BgraOfPixbuf(GdkPixbuf* pixbuf, int* width, int* height) {
    *width = gdk_pixbuf_get_width(pixbuf);
    *height = gdk_pixbuf_get_height(pixbuf);
    // Three channels, or four with alpha; stepping by the count skips alpha, which is dropped
    // rather than blended.
    int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* in = gdk_pixbuf_read_pixels(pixbuf);
    std::vector<uint8_t> bits(static_cast<size_t>(*width) * *height * 4);
    for (int y = 0; y < *height; ++y)
        for (int x = 0; x < *width; ++x) {
            const guchar* s = in + static_cast<size_t>(y) * stride + x * channels;
            uint8_t* d = &bits[(static_cast<size_t>(y) * *width + x) * 4];
            d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = 255;
        }
    return bits;
}

bool IsImage(UINT format) { return format == CF_BITMAP || format == CF_DIB; }

// Called by GTK when a program wants one target of the published offer, so conversion happens on
// demand. The data pointer is the heap-held shared_ptr from Publish. Returning without setting the
// selection tells the asker that there is nothing.
void GetOffer(GtkClipboard*, GtkSelectionData* selection, guint, gpointer data) {
    auto* offer = static_cast<std::shared_ptr<Offer>*>(data);
    std::string target;
    gchar* name = gdk_atom_name(gtk_selection_data_get_target(selection));
    target = name;
    g_free(name);
    UINT format = afx::detail::FormatOfTarget(target);
    // An image target asked of an offer of either image format is served by the one there is.
    if (IsImage(format) && !(*offer)->data.count(format)) format = format == CF_DIB ? CF_BITMAP : CF_DIB;
    auto it = (*offer)->data.find(format);
    if (it == (*offer)->data.end()) return;
    if (IsImage(format)) {
        GdkPixbuf* pixbuf = format == CF_BITMAP ? PixbufOfBitmap(static_cast<HBITMAP>(it->second))
                                                : PixbufOfDib(static_cast<HGLOBAL>(it->second));
        if (pixbuf != nullptr) {
            // GTK picks the encoder from the target asked for, so one pixbuf serves PNG, BMP and
            // the other image types.
            gtk_selection_data_set_pixbuf(selection, pixbuf);
            g_object_unref(pixbuf);
        }
        return;
    }
    std::string bytes;
    if (afx::detail::EncodeForTarget(format, it->second, target, &bytes))
        gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                               reinterpret_cast<const guchar*>(bytes.data()), static_cast<gint>(bytes.size()));
}

// Takes over the desktop's clipboard with the targets of the offer's formats. No data is converted
// yet; that waits for GetOffer.
void Publish(const std::shared_ptr<Offer>& offer) {
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    bool image = false;
    for (const auto& [format, data] : offer->data) {
        if (IsImage(format)) {
            // CF_BITMAP and CF_DIB share the same image targets, so these go in once even when
            // both formats are offered. TRUE limits them to types GTK can write.
            if (!image) gtk_target_list_add_image_targets(list, 0, TRUE);
            image = true;
            continue;
        }
        for (const std::string& target : afx::detail::TargetsOfFormat(format))
            gtk_target_list_add(list, gdk_atom_intern(target.c_str(), FALSE), 0, format);
    }
    int count = 0;
    GtkTargetEntry* entries = gtk_target_table_new_from_list(list, &count);
    // GTK keeps only a raw pointer, so a shared_ptr on the heap keeps the offer alive until the
    // clear callback deletes it. When the call fails GTK ignores the callbacks, and the pointer is
    // deleted here.
    auto* held = new std::shared_ptr<Offer>(offer);
    if (!gtk_clipboard_set_with_data(
            Board(), entries, static_cast<guint>(count), GetOffer,
            +[](GtkClipboard*, gpointer d) { delete static_cast<std::shared_ptr<Offer>*>(d); }, held))
        delete held;
    // A null list with count 0 means that all targets may be kept by a clipboard manager after the
    // program ends.
    gtk_clipboard_set_can_store(Board(), nullptr, 0);
    gtk_target_table_free(entries, count);
    gtk_target_list_unref(list);
}

}  // namespace

UINT RegisterClipboardFormatA(const char* name) { return RegisterWindowMessage(name); }

std::string AfxClipboardFormatName(UINT format) {
    // Numbers below the registered range get an empty name, which the callers here take as an
    // unknown format.
    return format >= kFirstRegisteredMessage ? afx::detail::RegisteredName(format) : std::string();
}

// The order is a preference: GetClipboardData takes the first name the owner offers, so UTF-8 text
// comes before the older names.
std::vector<std::string> afx::detail::TargetsOfFormat(UINT format) {
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT: return {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT"};
    case CF_HDROP: return {"text/uri-list"};
    case CF_BITMAP:
    case CF_DIB: {
        std::vector<std::string> names;
        GtkTargetList* list = gtk_target_list_new(nullptr, 0);
        gtk_target_list_add_image_targets(list, 0, TRUE);
        int count = 0;
        GtkTargetEntry* entries = gtk_target_table_new_from_list(list, &count);
        // Copied into strings, because the table that owns the names is freed below.
        for (int i = 0; i < count; ++i) names.push_back(entries[i].target);
        gtk_target_table_free(entries, count);
        gtk_target_list_unref(list);
        return names;
    }
    default: {
        std::string name = AfxClipboardFormatName(format);
        return name.empty() ? std::vector<std::string>{} : std::vector<std::string>{name};
    }
    }
}

// Formats that share targets fall together: an image type gives CF_DIB even when a CF_BITMAP was
// offered, which GetOffer makes up for.
UINT afx::detail::FormatOfTarget(const std::string& target) {
    if (target == "text/uri-list") return CF_HDROP;
    if (target == "UTF8_STRING" || target == "text/plain;charset=utf-8" || target == "STRING" || target == "TEXT" ||
        target == "text/plain")
        return CF_TEXT;
    if (target.rfind("image/", 0) == 0) return CF_DIB;
    // Only names the program registered stand for formats; outside names register nothing.
    return afx::detail::FindRegisteredMessage(target);
}

// The data is only read and stays with its owner; when false comes back, bytes has not been
// touched.
bool afx::detail::EncodeForTarget(UINT format, void* data, const std::string& target, std::string* bytes) {
    auto* memory = static_cast<HGLOBAL>(data);
    if (format == CF_HDROP) {
        *bytes = AfxUriListOfPaths(AfxReadDropFiles(memory));
        return true;
    }
    if (IsImage(format)) {
        GdkPixbuf* pixbuf = format == CF_BITMAP ? PixbufOfBitmap(static_cast<HBITMAP>(data)) : PixbufOfDib(memory);
        if (pixbuf == nullptr) return false;
        gchar* buffer = nullptr;
        gsize size = 0;
        // For a target other than PNG the encoder is not run and buffer stays null, which g_free
        // accepts.
        bool ok = target == "image/png" && gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
        if (ok) bytes->assign(buffer, size);
        g_free(buffer);
        g_object_unref(pixbuf);
        return ok;
    }
    const auto* p = static_cast<const char*>(GlobalLock(memory));
    if (p == nullptr) return false;
    size_t size = GlobalSize(memory);
    // Text ends at its terminator; registered formats go out whole.
    if (format == CF_TEXT || format == CF_UNICODETEXT) size = strnlen(p, size);
    bytes->assign(p, size);
    GlobalUnlock(memory);
    return true;
}

// Gives a new handle of the format, to be released with FreeFormatData, or null when the bytes
// cannot be turned into one.
void* afx::detail::DecodeFromTarget(UINT format, const std::string& target, const std::string& bytes) {
    if (format == CF_HDROP) return AfxMakeDropFiles(AfxPathsOfUriList(bytes));
    if (IsImage(format)) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
        // Closing tells the loader that no more bytes follow; a truncated image may fail only
        // then, so both calls must succeed.
        bool loaded =
            gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr) &&
            gdk_pixbuf_loader_close(loader, nullptr);
        // The loader owns the pixbuf, so it is released only after the pixels have been copied
        // out.
        GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
        void* result = nullptr;
        if (pixbuf != nullptr && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 &&
            gdk_pixbuf_get_width(pixbuf) <= kMaxGdiBitmapSide && gdk_pixbuf_get_height(pixbuf) <= kMaxGdiBitmapSide) {
            int width = 0, height = 0;
            std::vector<uint8_t> bits = BgraOfPixbuf(pixbuf, &width, &height);
            if (format == CF_BITMAP) {
                result = CreateBitmap(width, height, 1, 32, bits.data());
            } else if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + bits.size())) {
                auto* out = static_cast<uint8_t*>(GlobalLock(memory));
                BITMAPINFOHEADER h;
                h.biWidth = width;
                h.biHeight = height;
                h.biBitCount = 32;
                h.biSizeImage = static_cast<DWORD>(bits.size());
                std::memcpy(out, &h, sizeof h);
                // Bottom-up rows, as a DIB is usually stored.
                for (int y = 0; y < height; ++y)
                    std::memcpy(out + sizeof h + static_cast<size_t>(height - 1 - y) * width * 4,
                                &bits[static_cast<size_t>(y) * width * 4], static_cast<size_t>(width) * 4);
                GlobalUnlock(memory);
                result = memory;
            }
        }
        g_object_unref(loader);
        (void)target;
        return result;
    }
    bool text = format == CF_TEXT || format == CF_UNICODETEXT;
    // Text gets one byte more, which GMEM_ZEROINIT makes the terminator: "abc" takes a block of 4
    // bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + (text ? 1 : 0));
    if (memory == nullptr) return nullptr;
    if (!bytes.empty()) std::memcpy(GlobalLock(memory), bytes.data(), bytes.size()), GlobalUnlock(memory);
    return memory;
}

void afx::detail::FreeFormatData(UINT format, void* data) {
    if (data == nullptr) return;
    if (format == CF_BITMAP) DeleteObject(static_cast<HBITMAP>(data));
    else GlobalFree(static_cast<HGLOBAL>(data));
}

BOOL OpenClipboard(HWND) {
    ClipboardState& s = State();
    // A second opening fails and leaves the running session untouched, so handles already given
    // out remain valid.
    if (s.open || !AfxHasDisplay()) return FALSE;
    s.open = true;
    s.emptied = false;
    FreeReceived();
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardState& s = State();
    if (!s.open) return FALSE;
    // Dropping the earlier offer frees what this session had set; the desktop's clipboard changes
    // only at CloseClipboard.
    s.pending = std::make_shared<Offer>();
    s.emptied = true;
    return TRUE;
}

void* SetClipboardData(UINT format, void* data) {
    ClipboardState& s = State();
    if (!s.open || data == nullptr || format == CF_ENHMETAFILE) return nullptr;
    // A format without a target name could not be published, so it is refused before ownership
    // passes.
    if (format != CF_TEXT && format != CF_UNICODETEXT && format != CF_HDROP && !IsImage(format) &&
        AfxClipboardFormatName(format).empty())
        return nullptr;
    // Setting data without EmptyClipboard also starts a fresh offer, which replaces the whole
    // clipboard when published.
    if (!s.pending) s.pending = std::make_shared<Offer>();
    void*& slot = s.pending->data[format];
    // A second handle for the same format replaces the first, which is freed; setting the same
    // handle again must not free it.
    if (slot != nullptr && slot != data) afx::detail::FreeFormatData(format, slot);
    slot = data;
    return data;
}

BOOL CloseClipboard() {
    ClipboardState& s = State();
    if (!s.open) return FALSE;
    s.open = false;
    if (s.pending && !s.pending->data.empty()) {
        Publish(s.pending);
        // The copy made by Publish now carries the offer, so the next session begins without one.
        s.pending.reset();
    } else if (s.emptied) {
        s.pending.reset();
        gtk_clipboard_clear(Board());
    }
    return TRUE;
}

// The waiting calls below run the GTK main loop, so other events may be handled before this
// returns.
void* GetClipboardData(UINT format) {
    ClipboardState& s = State();
    if (!s.open || format == CF_ENHMETAFILE) return nullptr;
    GtkSelectionData* selection = nullptr;
    std::string target;
    if (IsImage(format)) {
        // The first image type GTK can read that the owner offers; PNG first.
        GdkAtom* targets = nullptr;
        gint count = 0;
        // The wanted types form the outer loop, so their order decides, not the owner's; a filled
        // target ends the search.
        if (gtk_clipboard_wait_for_targets(Board(), &targets, &count)) {
            for (const char* wanted : {"image/png", "image/bmp", "image/tiff", "image/jpeg"})
                for (gint i = 0; i < count && target.empty(); ++i) {
                    gchar* name = gdk_atom_name(targets[i]);
                    if (std::strcmp(name, wanted) == 0) target = name;
                    g_free(name);
                }
            g_free(targets);
        }
    } else {
        for (const std::string& t : afx::detail::TargetsOfFormat(format)) {
            if (!gtk_clipboard_wait_is_target_available(Board(), gdk_atom_intern(t.c_str(), FALSE))) continue;
            target = t;
            break;
        }
    }
    if (target.empty()) return nullptr;
    selection = gtk_clipboard_wait_for_contents(Board(), gdk_atom_intern(target.c_str(), FALSE));
    if (selection == nullptr) return nullptr;
    gint length = gtk_selection_data_get_length(selection);
    std::string bytes;
    if (length > 0) bytes.assign(reinterpret_cast<const char*>(gtk_selection_data_get_data(selection)), length);
    gtk_selection_data_free(selection);
    void* data = afx::detail::DecodeFromTarget(format, target, bytes);
    // Recorded so that the next OpenClipboard can free it; the caller must not.
    if (data != nullptr) s.received.emplace_back(format, data);
    return data;
}

// Works without opening the clipboard. Like GetClipboardData it asks through GTK's waiting calls,
// so events may be handled meanwhile.
BOOL IsClipboardFormatAvailable(UINT format) {
    if (!AfxHasDisplay() || format == CF_ENHMETAFILE) return FALSE;
    if (IsImage(format)) return gtk_clipboard_wait_is_image_available(Board()) ? TRUE : FALSE;
    for (const std::string& t : afx::detail::TargetsOfFormat(format))
        if (gtk_clipboard_wait_is_target_available(Board(), gdk_atom_intern(t.c_str(), FALSE))) return TRUE;
    return FALSE;
}
