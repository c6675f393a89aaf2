// A rich edit control with one-call operations on the selection's character and paragraph
// format and on the whole content as RTF.
#pragma once

#include "lumidrafts/platform/rich_edit.h"

#include <string>

class CEasyRichEditCtrl : public CRichEditCtrl {
public:
    CEasyRichEditCtrl() = default;
    ~CEasyRichEditCtrl() override = default;

    bool m_customBackground = false;
    COLORREF m_backgroundColor = 0x649664;

    void GetSelCharFormat(CHARFORMAT& format, DWORD mask);
    void SetSelEffect(DWORD mask, DWORD effects);
    void SetSelBold(bool on) { SetSelEffect(CFM_BOLD, on ? DWORD(CFE_BOLD) : 0); }
    void SetSelItalic(bool on) { SetSelEffect(CFM_ITALIC, on ? DWORD(CFE_ITALIC) : 0); }
    void SetSelUnderline(bool on) { SetSelEffect(CFM_UNDERLINE, on ? DWORD(CFE_UNDERLINE) : 0); }
    bool IsSelBold() { return HasSelEffect(CFE_BOLD); }
    bool IsSelItalic() { return HasSelEffect(CFE_ITALIC); }
    bool IsSelUnderline() { return HasSelEffect(CFE_UNDERLINE); }
    // At most 31 bytes of the name are kept.
    void SetSelFontName(const std::string& name);
    std::string GetSelFontName();
    // Points; stored in twips (points x 20).
    void SetSelFontSize(int points);
    int GetSelFontSize();
    // Switches automatic colour off.
    void SetSelColor(COLORREF colour);
    void AlignLeft() { SetAlignment(PFA_LEFT); }
    void AlignCenter() { SetAlignment(PFA_CENTER); }
    void AlignRight() { SetAlignment(PFA_RIGHT); }
    void GetSelParaFormat(PARAFORMAT& format);
    std::string GetRtf();
    void SetRtf(const std::string& rtf);

    // The mask every effect query reads with.
    static constexpr DWORD kQueryMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_FACE | CFM_COLOR;

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    bool HasSelEffect(DWORD effect);
    void SetAlignment(WORD alignment);
};
