// The rich-edit control over a GtkTextView: character formats of the selection (CHARFORMAT),
// paragraph alignment (PARAFORMAT), selection calls, notifications to the parent, and the whole
// content streamed out and in as RTF or plain text through an EDITSTREAM callback.
#pragma once

#include "lumidrafts/platform/rtf_document.h"
#include "lumidrafts/platform/wnd.h"

#include <cstdint>
#include <string>

typedef struct _GtkTextBuffer GtkTextBuffer;
typedef struct _GtkTextTag GtkTextTag;
typedef struct _GtkTextIter GtkTextIter;

typedef uintptr_t DWORD_PTR;
typedef int32_t LONG;
typedef int16_t SHORT;
typedef BYTE* LPBYTE;

// Rich-edit messages; each member function below has its message.
enum : UINT {
    EM_GETSEL = 0x00B0,
    EM_SETSEL = 0x00B1,
    EM_REPLACESEL = 0x00C2,
    EM_LIMITTEXT = 0x00C5,
    EM_EXGETSEL = WM_USER + 52,
    EM_EXLIMITTEXT = WM_USER + 53,
    EM_EXSETSEL = WM_USER + 55,
    EM_GETCHARFORMAT = WM_USER + 58,
    EM_GETEVENTMASK = WM_USER + 59,
    EM_GETPARAFORMAT = WM_USER + 61,
    EM_GETSELTEXT = WM_USER + 62,
    EM_SETBKGNDCOLOR = WM_USER + 67,
    EM_SETCHARFORMAT = WM_USER + 68,
    EM_SETEVENTMASK = WM_USER + 69,
    EM_SETPARAFORMAT = WM_USER + 71,
    EM_STREAMIN = WM_USER + 73,
    EM_STREAMOUT = WM_USER + 74,
};

// Character format: the mask says which members count, the effects hold the on/off ones.
enum : DWORD {
    CFM_BOLD = 0x00000001,
    CFM_ITALIC = 0x00000002,
    CFM_UNDERLINE = 0x00000004,
    CFM_STRIKEOUT = 0x00000008,
    CFM_PROTECTED = 0x00000010,
    CFM_LINK = 0x00000020,
    CFM_CHARSET = 0x08000000,
    CFM_OFFSET = 0x10000000,
    CFM_FACE = 0x20000000,
    CFM_COLOR = 0x40000000,
    CFM_SIZE = 0x80000000,
};
enum : DWORD {
    CFE_BOLD = 0x00000001,
    CFE_ITALIC = 0x00000002,
    CFE_UNDERLINE = 0x00000004,
    CFE_STRIKEOUT = 0x00000008,
    CFE_PROTECTED = 0x00000010,
    CFE_LINK = 0x00000020,
    CFE_AUTOCOLOR = 0x40000000,  // goes with CFM_COLOR
};
// Where EM_SETCHARFORMAT applies.
enum : WPARAM { SCF_DEFAULT = 0x0, SCF_SELECTION = 0x1, SCF_WORD = 0x2, SCF_ALL = 0x4 };

constexpr int LF_FACESIZE = 32;

// The character record; the face name is UTF-8 here, terminated, at most 31 bytes.
struct CHARFORMAT {
    UINT cbSize = sizeof(CHARFORMAT);
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0;  // twips
    LONG yOffset = 0;
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    char szFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(CHARFORMAT) == 60);

// Paragraph format.
enum : DWORD {
    PFM_STARTINDENT = 0x1,
    PFM_RIGHTINDENT = 0x2,
    PFM_OFFSET = 0x4,
    PFM_ALIGNMENT = 0x8,
    PFM_TABSTOPS = 0x10,
    PFM_NUMBERING = 0x20,
};
enum : WORD { PFA_LEFT = 1, PFA_RIGHT = 2, PFA_CENTER = 3 };
enum : WORD { PFN_BULLET = 1 };
constexpr int MAX_TAB_STOPS = 32;

struct PARAFORMAT {
    UINT cbSize = sizeof(PARAFORMAT);
    DWORD dwMask = 0;
    WORD wNumbering = 0;
    WORD wReserved = 0;
    LONG dxStartIndent = 0;
    LONG dxRightIndent = 0;
    LONG dxOffset = 0;
    WORD wAlignment = 0;
    SHORT cTabCount = 0;
    LONG rgxTabs[MAX_TAB_STOPS] = {};
};
static_assert(sizeof(PARAFORMAT) == 156);

// Streams: the callback is given (EM_STREAMOUT) or asked to fill (EM_STREAMIN) a block of cb
// bytes, sets *pcb to the bytes it took or gave, and returns 0 to go on; any other value stops
// the stream and is kept in dwError. Giving 0 bytes ends a stream in.
typedef DWORD (*EDITSTREAMCALLBACK)(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb);
struct EDITSTREAM {
    DWORD_PTR dwCookie = 0;
    DWORD dwError = 0;
    EDITSTREAMCALLBACK pfnCallback = nullptr;
};
// Stream formats. SF_TEXT is UTF-8 text here; with SF_RTF, SF_UNICODE changes nothing (RTF is
// bytes). Text that does not start as RTF streams in as plain text, as with SF_TEXT.
enum : WPARAM { SF_TEXT = 0x1, SF_RTF = 0x2, SF_UNICODE = 0x10 };

struct CHARRANGE {
    LONG cpMin = 0;
    LONG cpMax = 0;
};

// Notifications: EN_CHANGE by WM_COMMAND, the others by WM_NOTIFY; each only while its bit is
// in the event mask.
enum : DWORD {
    ENM_NONE = 0x0,
    ENM_CHANGE = 0x1,
    ENM_UPDATE = 0x2,
    ENM_REQUESTRESIZE = 0x40000,
    ENM_SELCHANGE = 0x80000
};
enum : UINT { EN_REQUESTRESIZE = 0x0701, EN_SELCHANGE = 0x0702 };
enum : WORD { SEL_EMPTY = 0x0, SEL_TEXT = 0x1, SEL_MULTICHAR = 0x4 };

struct SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp = SEL_EMPTY;
};
struct REQRESIZE {
    NMHDR nmhdr;
    RECT rc;
};

// Character positions count characters (code points); a paragraph break is one character.
class CRichEditCtrl : public CWnd {
public:
    CRichEditCtrl();
    ~CRichEditCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Selection. SetSel(0, -1) selects everything; a start of -1 leaves the caret where the
    // selection starts, with nothing selected.
    void SetSel(long start, long end);
    void SetSel(CHARRANGE& range) { SetSel(range.cpMin, range.cpMax); }
    void GetSel(long& start, long& end) const;
    void GetSel(CHARRANGE& range) const;
    std::string GetSelText() const;
    // Replaces the selection with text in the insertion format, leaving the caret after it.
    void ReplaceSel(const char* text, BOOL canUndo = FALSE);
    long GetTextLength() const;
    // The most characters the content takes by typing or pasting; 0 means the default, 32767.
    void LimitText(long max = 0);
    long GetLimitText() const { return m_limit; }

    // Character format of the selection. Get: the members that hold the same over the whole
    // selection have their mask bits (with an empty selection, the format typing would give).
    // Set: the members named by the mask change over the selection (or the insertion format).
    DWORD GetSelectionCharFormat(CHARFORMAT& format) const;
    BOOL SetSelectionCharFormat(CHARFORMAT& format);
    // The format of text with no format of its own (the face and size it shows in).
    DWORD GetDefaultCharFormat(CHARFORMAT& format) const;
    BOOL SetDefaultCharFormat(CHARFORMAT& format);
    // Paragraph format of the paragraphs the selection touches: alignment, numbering (none).
    DWORD GetParaFormat(PARAFORMAT& format) const;
    BOOL SetParaFormat(PARAFORMAT& format);

    DWORD GetEventMask() const { return m_eventMask; }
    DWORD SetEventMask(DWORD mask);
    // The background: the system's window colour, or the colour given. Gives the previous one.
    COLORREF SetBackgroundColor(BOOL useSysColor, COLORREF colour);

    // The whole content out and in; the number of characters streamed.
    long StreamOut(int format, EDITSTREAM& stream);
    long StreamIn(int format, EDITSTREAM& stream);

    // The content as the model the RTF reader and writer share, and back.
    RtfDocument GetDocument() const;
    void SetDocument(const RtfDocument& document);

    GtkWidget* GetTextView() const { return m_view; }

protected:
    GtkWidget* CreateWidget() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    struct Access;
    GtkTextBuffer* Buffer() const;
    RtfCharFormat FormatAt(const GtkTextIter& iter) const;
    RtfAlign AlignOfLine(int line) const;
    void SetAlignOfLines(int first, int last, RtfAlign align);
    void ApplyFormat(const GtkTextIter& start, const GtkTextIter& end, const RtfCharFormat& format);
    void ApplyCharFormat(const GtkTextIter& start, const GtkTextIter& end, const CHARFORMAT& change);
    GtkTextTag* Tag(const std::string& name);
    void ApplyDefaultFont();
    void OnInserted(GtkTextIter* end, int length);
    void OnCaretMoved();
    void OnChanged();
    void NotifySelection();
    void NotifyResize();
    RtfCharFormat Resolved(RtfCharFormat format) const;

    GtkWidget* m_view = nullptr;
    GtkTextBuffer* m_buffer = nullptr;         // kept before the widget exists
    RtfCharFormat m_default;                   // face and size of unformatted text
    RtfCharFormat m_insert;                    // what typing gives
    RtfAlign m_endAlign = RtfAlign::Left;      // of an empty last paragraph, which holds no tags
    RtfAlign m_pendingAlign = RtfAlign::Left;  // of the paragraph text is being typed into
    DWORD m_eventMask = ENM_NONE;
    long m_limit = 32767;
    int m_quiet = 0;  // changes of our own: no per-step notifications or insertion formats
    CHARRANGE m_lastSel{-1, -1};
};
