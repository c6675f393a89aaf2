// The clipboard over the GTK clipboard: images (CF_BITMAP, CF_DIB) as image targets, file lists
// (CF_HDROP) as text/uri-list, text, and registered formats as targets of their own name.
#pragma once

#include "lumidrafts/platform/gdi.h"
#include "lumidrafts/platform/global_memory.h"
#include "lumidrafts/platform/wnd.h"

#include <string>
#include <vector>

typedef uint16_t CLIPFORMAT;
enum : UINT {
    CF_TEXT = 1,
    CF_BITMAP = 2,
    CF_DIB = 8,
    CF_UNICODETEXT = 13,
    CF_ENHMETAFILE = 14,
    CF_HDROP = 15,
};

// The same number for the same name for the life of the process (shared with registered
// window messages); 0 for a null or empty name.
UINT RegisterClipboardFormatA(const char* name);
// The name of a registered format; empty for any other number.
std::string AfxClipboardFormatName(UINT format);

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Takes the data (an HBITMAP for CF_BITMAP, global memory for the others) and gives it back;
// null when the clipboard is not open or the format is not offered here (CF_ENHMETAFILE is
// never offered), and the data stays the caller's. The formats go out at CloseClipboard.
void* SetClipboardData(UINT format, void* data);
// The clipboard's data in the format, owned by the clipboard until it is opened again; null
// when it is not open or the format is not there.
void* GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

namespace afx::detail {

// The GTK target names that stand for a format (images: those GTK can write).
std::vector<std::string> TargetsOfFormat(UINT format);
// The format a GTK target stands for, 0 for none.
UINT FormatOfTarget(const std::string& target);
// Converting the data of a format to the bytes of a target and back. Bytes of an image target
// are a PNG, of text/uri-list a URI list; data is global memory, an HBITMAP for CF_BITMAP.
bool EncodeForTarget(UINT format, void* data, const std::string& target, std::string* bytes);
void* DecodeFromTarget(UINT format, const std::string& target, const std::string& bytes);
// Frees data of a format (DeleteObject for CF_BITMAP, GlobalFree otherwise).
void FreeFormatData(UINT format, void* data);

}  // namespace afx::detail
