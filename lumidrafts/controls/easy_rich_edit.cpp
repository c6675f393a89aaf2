/*
 * Wraps the rich edit format structures and stream callbacks in simple calls. Each setter fills in
 * a mask naming the attributes to change, so the others in the selection stay as they are, and
 * each getter asks for the format and picks out one value. RTF moves through two callbacks whose
 * cookie is the address of a local string.
 */
#include "lumidrafts/controls/easy_rich_edit.h"

#include "lumidrafts/platform/dc.h"

#include <algorithm>
#include <cstring>

void CEasyRichEditCtrl::GetSelCharFormat(CHARFORMAT& format, DWORD mask) {
    format = CHARFORMAT{};
    format.dwMask = mask;
    GetSelectionCharFormat(format);
}

// The mask names the effects to change and the second value their new state: CFM_BOLD with 0
// switches bold off and leaves italic alone.
void CEasyRichEditCtrl::SetSelEffect(DWORD mask, DWORD effects) {
    CHARFORMAT format;
    format.dwMask = mask;
    format.dwEffects = effects;
    SetSelectionCharFormat(format);
}

bool CEasyRichEditCtrl::HasSelEffect(DWORD effect) {
    CHARFORMAT format;
    GetSelCharFormat(format, kQueryMask);
    return (format.dwEffects & effect) != 0;
}

void CEasyRichEditCtrl::SetSelFontName(const std::string& name) {
    CHARFORMAT format;
    GetSelCharFormat(format, kQueryMask);
    // Leaves room for the terminating zero that the memset provides: a 40-byte name is cut to 31.
    size_t n = std::min(name.size(), static_cast<size_t>(LF_FACESIZE - 1));
    std::memset(format.szFaceName, 0, sizeof format.szFaceName);
    std::memcpy(format.szFaceName, name.data(), n);
    // Narrows the mask left by the query, so that size, colour and effects are not written back
    // over the selection.
    format.dwMask = CFM_FACE;
    SetSelectionCharFormat(format);
}

std::string CEasyRichEditCtrl::GetSelFontName() {
    CHARFORMAT format;
    GetSelCharFormat(format, kQueryMask);
    // The bounded length keeps the read inside the array even if the name fills it.
    return std::string(format.szFaceName, strnlen(format.szFaceName, sizeof format.szFaceName));
}

void CEasyRichEditCtrl::SetSelFontSize(int points) {
    CHARFORMAT format;
    format.dwMask = CFM_SIZE;
    // 12 points become 240 twips.
    format.yHeight = points * 20;
    SetSelectionCharFormat(format);
}

int CEasyRichEditCtrl::GetSelFontSize() {
    CHARFORMAT format;
    GetSelCharFormat(format, kQueryMask);
    // Whole points only: 210 twips, or 10.5 points, gives 10.
    return format.yHeight / 20;
}

void CEasyRichEditCtrl::SetSelColor(COLORREF colour) {
    CHARFORMAT format;
    format.dwMask = CFM_COLOR;
    // With CFM_COLOR in the mask, a cleared CFE_AUTOCOLOR makes the control use crTextColor.
    format.dwEffects = 0;
    format.crTextColor = colour;
    SetSelectionCharFormat(format);
}

void CEasyRichEditCtrl::SetAlignment(WORD alignment) {
    PARAFORMAT format;
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = alignment;
    SetParaFormat(format);
}

void CEasyRichEditCtrl::GetSelParaFormat(PARAFORMAT& format) {
    format = PARAFORMAT{};
    format.dwMask = PFM_NUMBERING | PFM_ALIGNMENT;
    GetParaFormat(format);
}

namespace {

DWORD AppendBlock(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), cb);
    *pcb = cb;
    // Zero tells the control to carry on with the stream.
    return 0;
}

DWORD HandOutBlock(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
    auto* rest = reinterpret_cast<std::string*>(cookie);
    // A negative cb would turn into a huge size_t, so it is raised to 0 first.
    LONG n = static_cast<LONG>(std::min(rest->size(), static_cast<size_t>(std::max<LONG>(cb, 0))));
    std::memcpy(buffer, rest->data(), n);
    // Removes what was handed out, so the next call continues from there. With blocks of 4096, a
    // text of 10000 bytes goes out as 4096, 4096 and 1808, then 0, which marks the end.
    rest->erase(0, n);
    *pcb = n;
    return 0;
}

}  // namespace

std::string CEasyRichEditCtrl::GetRtf() {
    std::string out;
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&out);
    stream.pfnCallback = AppendBlock;
    StreamOut(SF_RTF, stream);
    return out;
}

void CEasyRichEditCtrl::SetRtf(const std::string& rtf) {
    // A working copy, because HandOutBlock consumes the string it reads.
    std::string rest = rtf;
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&rest);
    stream.pfnCallback = HandOutBlock;
    StreamIn(SF_RTF, stream);
}

BOOL CEasyRichEditCtrl::OnEraseBkgnd(CDC* dc) {
    if (!m_customBackground || dc == nullptr) return CWnd::OnEraseBkgnd(dc);
    CRect client, clip;
    GetClientRect(&client);
    dc->GetClipBox(&clip);
    CRect area;
    // Fills only the part of the client area that needs repainting. TRUE is returned even when
    // nothing overlaps, so no default erase follows.
    if (area.IntersectRect(client, clip)) dc->FillSolidRect(&area, m_backgroundColor);
    return TRUE;
}
