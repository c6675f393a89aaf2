/*
 * Drives a CRichEditCtrl on its GTK text view through streams, selection and format calls and
 * simulated typing, then checks its text, its RtfDocument, the notifications sent to the parent
 * and the painted pixels. Streams run through two callbacks whose cookie is the address of a Sink
 * or Source on the caller's stack, which must outlive the call. Format calls act on the current
 * selection, so the tests set that first. Positions count characters, not bytes, and a paragraph
 * break counts as one.
 */
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/rich_edit.h"
#include "lumidrafts/platform/rtf_reader.h"

#include "fw_test_util.h"

#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Streams as the editor's callers do: out appends every block, in hands out up to the
// requested bytes from the front (here at most `block` at a time).
struct Sink {
    std::string text;
    // The size of each call, so a test can tell output in several blocks from output in one.
    std::vector<LONG> blocks;
};
// Reports the whole block as taken and returns 0, which lets the stream go on.
DWORD CALLBACK_Append(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
    auto* sink = reinterpret_cast<Sink*>(cookie);
    sink->text.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(cb));
    sink->blocks.push_back(cb);
    *pcb = cb;
    return 0;
}

struct Source {
    std::string rest;
    // High enough to set no practical limit, so the control's own request decides the size.
    LONG block = 1 << 30;
    std::vector<LONG> asked;
    DWORD failAfter = 0;  // fails on that call when not 0
};
DWORD CALLBACK_Give(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
    auto* source = reinterpret_cast<Source*>(cookie);
    // Recorded before the failure check, so the count already includes this call and failAfter = 2
    // fails on the second one.
    source->asked.push_back(cb);
    if (source->failAfter != 0 && source->asked.size() == source->failAfter) return 7;
    // The smallest of what is asked for, the block limit and what is left. Eight bytes with a
    // block of 3 go out as 3, 3, 2 and then 0, and the 0 ends the stream.
    size_t n = std::min({static_cast<size_t>(cb), static_cast<size_t>(source->block), source->rest.size()});
    std::memcpy(buffer, source->rest.data(), n);
    source->rest.erase(0, n);
    *pcb = static_cast<LONG>(n);
    return 0;
}

std::string GetRtf(CRichEditCtrl& edit) {
    Sink sink;
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&sink);
    stream.pfnCallback = CALLBACK_Append;
    // The callback runs inside this call, so the sink is filled by the time it returns.
    edit.SendMessage(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return sink.text;
}

// Returns what StreamIn returns. The stream record is local and its dwError is dropped, so a test
// that needs the error code builds its own stream.
long SetRtf(CRichEditCtrl& edit, const std::string& rtf, LONG block = 1 << 30, int format = SF_RTF) {
    Source source{rtf, block, {}, 0};
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = CALLBACK_Give;
    return edit.StreamIn(format, stream);
}

// The mask names the members that count. An effect bit that is masked but not set in effects turns
// that effect off, as Char(CFM_BOLD, 0) would.
CHARFORMAT Char(DWORD mask, DWORD effects = 0) {
    CHARFORMAT cf;
    cf.dwMask = mask;
    cf.dwEffects = effects;
    return cf;
}

PARAFORMAT Para(WORD alignment) {
    PARAFORMAT pf;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = alignment;
    return pf;
}

class Parent : public CWnd {
public:
    std::vector<UINT> commands;
    std::vector<SELCHANGE> selections;
    int resizes = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        // The high word holds the notification code and is all that is kept, so the tests compare
        // against EN_CHANGE and the like.
        commands.push_back(HIWORD(wParam));
        return TRUE;
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The cast to the larger record is made only once the code says that is what was sent. The
        // record is copied so that the test can look at it after the notification has returned.
        if (header->code == EN_SELCHANGE) selections.push_back(*reinterpret_cast<SELCHANGE*>(lParam));
        if (header->code == EN_REQUESTRESIZE) ++resizes;
        return TRUE;
    }
};

class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(parent.Create("tavix.Parent", "", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_VSCROLL, CRect(10, 10, 390, 290), &parent, 1647));
    }
    // The child goes before the parent that holds it. GoogleTest calls this even when SetUp
    // stopped early, so the windows may never have been created.
    void TearDown() override {
        edit.DestroyWindow();
        parent.DestroyWindow();
    }

    // Makes "Hello bold world" / "second" with "bold" bold and the second paragraph centred.
    void Fill() {
        SetRtf(edit, "{\\rtf1 Hello bold world\\par second}");
        // "Hello " takes positions 0 to 5, so 6 to 10 covers exactly "bold"; the end is not
        // included.
        edit.SetSel(6, 10);
        CHARFORMAT bold = Char(CFM_BOLD, CFE_BOLD);
        ASSERT_TRUE(edit.SetSelectionCharFormat(bold));
        // The break sits at 16 and "second" starts at 17, so a bare caret at 18 is inside the
        // second paragraph, and that is enough for the alignment to apply to all of it.
        edit.SetSel(18, 18);
        PARAFORMAT centre = Para(PFA_CENTER);
        ASSERT_TRUE(edit.SetParaFormat(centre));
    }

    Parent parent;
    CRichEditCtrl edit;
};

TEST_F(RichEditTest, RtfRoundTripRestoresRunsAndParagraphs) {
    Fill();
    edit.SetSel(0, 5);
    CHARFORMAT face = Char(CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_ITALIC | CFM_UNDERLINE, CFE_ITALIC | CFE_UNDERLINE);
    std::strcpy(face.szFaceName, "DejaVu Serif");
    // Heights are in twentieths of a point, so this is 18 points.
    face.yHeight = 360;
    face.crTextColor = RGB(10, 120, 200);
    ASSERT_TRUE(edit.SetSelectionCharFormat(face));
    // An empty selection at the end makes ReplaceSel append. The new text has characters outside
    // ASCII, and braces and a backslash that RTF uses as syntax, so the writer has to escape all
    // of them.
    edit.SetSel(edit.GetTextLength(), edit.GetTextLength());
    edit.ReplaceSel("\ncaf\xC3\xA9 \xE2\x82\xAC {x}\\");
    PARAFORMAT right = Para(PFA_RIGHT);
    ASSERT_TRUE(edit.SetParaFormat(right));

    RtfDocument before = edit.GetDocument();
    ASSERT_EQ(before.paragraphs.size(), 3u);
    EXPECT_EQ(before.paragraphs[1].align, RtfAlign::Center);
    EXPECT_EQ(before.paragraphs[2].align, RtfAlign::Right);
    std::string rtf = GetRtf(edit);

    CRichEditCtrl other;
    ASSERT_TRUE(other.Create(0, CRect(0, 0, 100, 100), &parent, 2));
    // Blocks of 7 bytes cut control words and escapes at arbitrary places, so the reader must
    // carry them over from one block to the next.
    SetRtf(other, rtf, 7);
    EXPECT_EQ(other.GetDocument(), before);
    // Writing the copy out again must give the same bytes, which catches output that depends on
    // how the content was put in.
    EXPECT_EQ(GetRtf(other), rtf);
    EXPECT_EQ(other.GetWindowText(), "Hello bold world\nsecond\ncaf\xC3\xA9 \xE2\x82\xAC {x}\\");
    other.DestroyWindow();
}

TEST_F(RichEditTest, SelectionFormatHasMaskBitsOnlyWhereItIsUniform) {
    Fill();
    CHARFORMAT cf;
    edit.SetSel(6, 10);
    DWORD mask = edit.GetSelectionCharFormat(cf);
    EXPECT_EQ(mask & 0xE0000007, 0xE0000007);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    EXPECT_TRUE(cf.dwEffects & CFE_AUTOCOLOR);
    EXPECT_EQ(cf.yHeight, 240);  // RTF without a size is 12 points
    EXPECT_STREQ(cf.szFaceName, "Sans");

    edit.SetSel(0, 10);  // plain and bold
    mask = edit.GetSelectionCharFormat(cf);
    // A member that differs within the selection loses its mask bit, while those that are the same
    // throughout keep theirs.
    EXPECT_FALSE(mask & CFM_BOLD);
    EXPECT_TRUE(mask & CFM_ITALIC);
    EXPECT_TRUE(mask & CFM_SIZE);

    // Setting one member keeps the others of each part of the selection.
    CHARFORMAT italic = Char(CFM_ITALIC, CFE_ITALIC);
    ASSERT_TRUE(edit.SetSelectionCharFormat(italic));
    // The italic went over 0 to 10. The plain part must now be italic only and "bold" both, so the
    // call changed the masked effect and did not flatten the rest.
    edit.SetSel(0, 6);
    edit.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_ITALIC), CFE_ITALIC);
    edit.SetSel(6, 10);
    edit.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_ITALIC), CFE_BOLD | CFE_ITALIC);

    CHARFORMAT wrongSize = Char(CFM_BOLD, 0);
    // A record of the wrong size is refused by the setter, and the getter answers with an empty
    // mask.
    wrongSize.cbSize = 116;
    EXPECT_FALSE(edit.SetSelectionCharFormat(wrongSize));
    EXPECT_EQ(edit.GetSelectionCharFormat(wrongSize), 0u);
}

TEST_F(RichEditTest, FaceSizeAndColourOfTheSelection) {
    SetRtf(edit, "{\\rtf1 some text}");
    edit.SetSel(0, 4);

    // The face record holds 31 characters and its terminator.
    CHARFORMAT face = Char(CFM_FACE);
    // Every byte is filled, so the control has to stop at the end of the array by itself; what
    // comes back is cut to 31 characters.
    std::memset(face.szFaceName, 'f', sizeof face.szFaceName);  // no terminator at all
    ASSERT_TRUE(edit.SetSelectionCharFormat(face));
    CHARFORMAT cf;
    edit.GetSelectionCharFormat(cf);
    EXPECT_EQ(std::string(cf.szFaceName), std::string(31, 'f'));

    CHARFORMAT size = Char(CFM_SIZE);
    size.yHeight = 12 * 20;
    ASSERT_TRUE(edit.SetSelectionCharFormat(size));
    edit.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.yHeight, 240);
    EXPECT_EQ(cf.yHeight / 20, 12);

    // The colour member is masked with no effect bits, which turns the automatic colour off and
    // makes crTextColor count. Setting CFE_AUTOCOLOR with the same mask brings it back.
    CHARFORMAT colour = Char(CFM_COLOR, 0);
    colour.crTextColor = RGB(1, 2, 3);
    ASSERT_TRUE(edit.SetSelectionCharFormat(colour));
    edit.GetSelectionCharFormat(cf);
    EXPECT_FALSE(cf.dwEffects & CFE_AUTOCOLOR);
    EXPECT_EQ(cf.crTextColor, RGB(1, 2, 3));
    CHARFORMAT automatic = Char(CFM_COLOR, CFE_AUTOCOLOR);
    ASSERT_TRUE(edit.SetSelectionCharFormat(automatic));
    edit.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_AUTOCOLOR);

    // Face and size show in the view's tags.
    GtkTextIter iter;
    gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(GTK_TEXT_VIEW(edit.GetTextView())), &iter);
    // This returns a record that the caller owns, hence the unref at the end. The iterator call
    // overlays the tags found at the first character.
    GtkTextAttributes* attrs = gtk_text_view_get_default_attributes(GTK_TEXT_VIEW(edit.GetTextView()));
    ASSERT_TRUE(gtk_text_iter_get_attributes(&iter, attrs));
    EXPECT_STREQ(pango_font_description_get_family(attrs->font), std::string(31, 'f').c_str());
    // Pango sizes are in units of 1/PANGO_SCALE point, so 240 twentieths must arrive as 12 *
    // PANGO_SCALE.
    EXPECT_EQ(pango_font_description_get_size(attrs->font), 12 * PANGO_SCALE);
    gtk_text_attributes_unref(attrs);
}

TEST_F(RichEditTest, TypingTakesTheFormatBeforeTheCaretOrTheOneSet) {
    Fill();
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(edit.GetTextView()));
    edit.SetSel(10, 10);  // after "bold"
    // The interactive insert stands for a key press, unlike ReplaceSel or a stream. The two
    // letters make the bold run 6 to 12.
    gtk_text_buffer_insert_interactive_at_cursor(buffer, "er", 2, TRUE);
    edit.SetSel(6, 12);
    CHARFORMAT cf;
    EXPECT_TRUE(edit.GetSelectionCharFormat(cf) & CFM_BOLD);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);

    // With nothing selected a format applies to what is typed next.
    edit.SetSel(0, 0);
    CHARFORMAT underline = Char(CFM_UNDERLINE, CFE_UNDERLINE);
    ASSERT_TRUE(edit.SetSelectionCharFormat(underline));
    // With only a caret, the getter has to report the format waiting for the next typed character,
    // not that of the text around it.
    edit.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_UNDERLINE);
    gtk_text_buffer_insert_interactive_at_cursor(buffer, ">", 1, TRUE);
    edit.SetSel(0, 1);
    edit.GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_UNDERLINE);
    EXPECT_EQ(edit.GetSelText(), ">");

    // A break typed into a centred paragraph leaves both halves centred.
    long end = edit.GetTextLength();
    // The text is now ">Hello bolder world", a break and "second", 26 characters in all. Position
    // 23 therefore splits "second" into "sec" and "ond".
    edit.SetSel(end - 3, end - 3);
    gtk_text_buffer_insert_interactive_at_cursor(buffer, "\n", 1, TRUE);
    RtfDocument doc = edit.GetDocument();
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    EXPECT_EQ(doc.paragraphs[1].align, RtfAlign::Center);
    EXPECT_EQ(doc.paragraphs[2].align, RtfAlign::Center);
}

TEST_F(RichEditTest, ParagraphAlignmentOverTheSelection) {
    Fill();
    PARAFORMAT pf;
    edit.SetSel(0, 0);
    EXPECT_TRUE(edit.GetParaFormat(pf) & PFM_ALIGNMENT);
    EXPECT_EQ(pf.wAlignment, PFA_LEFT);
    EXPECT_TRUE(pf.dwMask & PFM_NUMBERING);
    EXPECT_EQ(pf.wNumbering, 0);
    edit.SetSel(0, -1);
    // The whole text holds a left and a centred paragraph, so there is no single alignment to
    // report.
    EXPECT_FALSE(edit.GetParaFormat(pf) & PFM_ALIGNMENT);

    PARAFORMAT right = Para(PFA_RIGHT);
    ASSERT_TRUE(edit.SetParaFormat(right));
    edit.SetSel(3, 3);
    edit.GetParaFormat(pf);
    EXPECT_EQ(pf.wAlignment, PFA_RIGHT);

    // What is not held is refused, and changes nothing.
    PARAFORMAT bullets;
    // The centring would be accepted by itself, but it comes with a bullet that is not. The
    // request fails as a whole, and the right alignment set above must remain.
    bullets.dwMask = PFM_NUMBERING | PFM_ALIGNMENT;
    bullets.wNumbering = PFN_BULLET;
    bullets.wAlignment = PFA_CENTER;
    EXPECT_FALSE(edit.SetParaFormat(bullets));
    PARAFORMAT odd = Para(9);
    EXPECT_FALSE(edit.SetParaFormat(odd));
    edit.GetParaFormat(pf);
    EXPECT_EQ(pf.wAlignment, PFA_RIGHT);

    // An empty last paragraph keeps its alignment too.
    SetRtf(edit, "{\\rtf1 a\\par\\qc\\par}");
    RtfDocument doc = edit.GetDocument();
    ASSERT_EQ(doc.paragraphs.size(), 2u);
    EXPECT_EQ(doc.paragraphs[1].align, RtfAlign::Center);
    EXPECT_EQ(ReadRtf(GetRtf(edit)), doc);
}

TEST_F(RichEditTest, StreamsInBlocksOfWhateverSizeTheCallbackGives) {
    const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Serif;}}\\f0\\b caf\\'e9 \\u8364?\\b0  done\\par next}";
    RtfDocument expected = ReadRtf(rtf);
    // A block of 1 splits every control word and escape, while 64 leaves far fewer cuts; all sizes
    // must give the same document.
    for (LONG block : {1, 2, 3, 5, 64}) {
        Source source{rtf, block, {}, 0};
        EDITSTREAM stream;
        stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
        stream.pfnCallback = CALLBACK_Give;
        long characters = edit.SendMessage(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
        // Characters, not RTF bytes: 6 for the bold word and euro sign, 5 for " done", 1 for the
        // break and 4 for "next". The font name and the ? that stands in for the euro sign are not
        // counted.
        EXPECT_EQ(characters, 16) << block;
        EXPECT_EQ(stream.dwError, 0u);
        EXPECT_EQ(edit.GetWindowText(), "caf\xC3\xA9 \xE2\x82\xAC done\nnext") << block;
        EXPECT_EQ(edit.GetDocument().paragraphs.at(0).runs.at(0).text, "caf\xC3\xA9 \xE2\x82\xAC") << block;
        EXPECT_EQ(edit.GetDocument().paragraphs.at(0).runs.at(0).format.face, "Serif");
        // Asked each time for a block larger than what the callback gives.
        ASSERT_FALSE(source.asked.empty());
        // The control asks for more than the largest block used here, so the cuts come from the
        // callback's limit and short answers must not be taken for the end.
        EXPECT_GT(source.asked.front(), 64);
    }

    // A stream out hands every byte over in order.
    std::string whole = GetRtf(edit);
    std::string big;
    // Enough text that the output cannot fit in a single block.
    for (int i = 0; i < 2000; ++i) big += "line " + std::to_string(i) + "\\par ";
    SetRtf(edit, "{\\rtf1 " + big + "}", 100);
    Sink sink;
    EDITSTREAM out;
    out.dwCookie = reinterpret_cast<DWORD_PTR>(&sink);
    out.pfnCallback = CALLBACK_Append;
    long written = edit.StreamOut(SF_RTF, out);
    EXPECT_GT(sink.blocks.size(), 1u);
    // A stream out returns the number of bytes it handed over, whereas a stream in returns
    // characters.
    EXPECT_EQ(written, static_cast<long>(sink.text.size()));
    EXPECT_EQ(ReadRtf(sink.text), edit.GetDocument());
    EXPECT_NE(whole, sink.text);
}

TEST_F(RichEditTest, FailedOrEmptyStreams) {
    SetRtf(edit, "{\\rtf1 kept}");
    // A callback that fails leaves the content as it was and its code in dwError.
    Source source{"{\\rtf1 replaced}", 3, {}, 2};
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = CALLBACK_Give;
    EXPECT_EQ(edit.StreamIn(SF_RTF, stream), 0);
    EXPECT_EQ(stream.dwError, 7u);
    EXPECT_EQ(edit.GetWindowText(), "kept");

    // Text that is not RTF comes in as plain text, breaks as paragraphs.
    SetRtf(edit, "plain {text}\r\nline two\rthree");
    EXPECT_EQ(edit.GetWindowText(), "plain {text}\nline two\nthree");
    // SF_TEXT turns off the reading of RTF, so even well-formed markup stays as literal text.
    SetRtf(edit, "{\\rtf1 \\b x}", 1 << 30, SF_TEXT);
    EXPECT_EQ(edit.GetWindowText(), "{\\rtf1 \\b x}");

    // Nothing at all empties the control; a stream out of it still reads back.
    SetRtf(edit, "");
    EXPECT_EQ(edit.GetTextLength(), 0);
    EXPECT_EQ(ReadRtf(GetRtf(edit)), edit.GetDocument());

    Sink sink;
    EDITSTREAM out;
    out.dwCookie = reinterpret_cast<DWORD_PTR>(&sink);
    // Without a callback there is nowhere to write, and the call returns 0.
    out.pfnCallback = nullptr;
    EXPECT_EQ(edit.StreamOut(SF_RTF, out), 0);
}

TEST_F(RichEditTest, SelectionCalls) {
    SetRtf(edit, "{\\rtf1 abc\\par def}");
    // Starts from values that are no valid answer, so the zeros below must have been written by
    // the call.
    long start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    edit.SetSel(0, -1);
    edit.GetSel(start, end);
    // An end of -1 means the end of the text: three letters, the break and three letters make 7.
    EXPECT_EQ(end, 7);
    EXPECT_EQ(edit.GetSelText(), "abc\ndef");
    // An end beyond the text is cut back to 7.
    edit.SetSel(2, 100);
    CHARRANGE range;
    edit.SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.cpMin, 2);
    EXPECT_EQ(range.cpMax, 7);
    // A start of -1 drops the selection and leaves the caret where it began, at 2.
    edit.SetSel(-1, 0);
    edit.GetSel(range);
    EXPECT_EQ(range.cpMin, 2);
    EXPECT_EQ(range.cpMax, 2);
    // Positions 1 to 5 hold "bc", the break and "d", so the replacement also joins the two
    // paragraphs. The caret ends after the new text, at 1 + 2 = 3.
    edit.SetSel(1, 5);
    edit.ReplaceSel("XY");
    EXPECT_EQ(edit.GetWindowText(), "aXYef");
    edit.GetSel(range);
    EXPECT_EQ(range.cpMin, 3);
    EXPECT_EQ(range.cpMax, 3);
}

TEST_F(RichEditTest, NotificationsFollowTheEventMask) {
    SetRtf(edit, "{\\rtf1 abc}");
    edit.SetSel(1, 2);
    // Nothing has been asked for yet, so neither the stream nor the selection change may reach the
    // parent.
    EXPECT_TRUE(parent.commands.empty());
    EXPECT_TRUE(parent.selections.empty());

    // Added to the current mask, so bits that were already on stay on.
    edit.SetEventMask(edit.GetEventMask() | ENM_CHANGE | ENM_SELCHANGE | ENM_REQUESTRESIZE);
    edit.SetSel(0, 3);
    ASSERT_EQ(parent.selections.size(), 1u);
    EXPECT_EQ(parent.selections[0].nmhdr.idFrom, 1647u);
    EXPECT_EQ(parent.selections[0].chrg.cpMin, 0);
    EXPECT_EQ(parent.selections[0].chrg.cpMax, 3);
    EXPECT_EQ(parent.selections[0].seltyp, SEL_TEXT | SEL_MULTICHAR);

    // A whole stream in is one change.
    SetRtf(edit, "{\\rtf1 one\\par two}", 2);
    // The stream arrives in blocks of 2 bytes, yet the parent hears of one change and not one per
    // block.
    EXPECT_EQ(parent.commands, std::vector<UINT>{EN_CHANGE});
    EXPECT_GT(parent.resizes, 0);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(edit.GetTextView()));
    gtk_text_buffer_insert_interactive_at_cursor(buffer, "x", 1, TRUE);
    EXPECT_EQ(parent.commands.size(), 2u);
}

TEST_F(RichEditTest, TypingStopsAtTheLimitProgramsDoNot) {
    edit.LimitText(5);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(edit.GetTextView()));
    gtk_text_buffer_insert_interactive_at_cursor(buffer, "abcd", 4, TRUE);
    // Four characters are in and two more would make 6, over the limit of 5. The insert is refused
    // as a whole, not cut to the one letter that would fit.
    gtk_text_buffer_insert_interactive_at_cursor(buffer, "ef", 2, TRUE);
    EXPECT_EQ(edit.GetWindowText(), "abcd");
    SetRtf(edit, "{\\rtf1 longer than five}");
    EXPECT_EQ(edit.GetWindowText(), "longer than five");
}

TEST_F(RichEditTest, BackgroundIsTheWindowsOwn) {
    COLORREF old = edit.SetBackgroundColor(FALSE, RGB(100, 150, 100));
    // The call returns the colour it replaces, which is white on a new control.
    EXPECT_EQ(old, RGB(255, 255, 255));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
    cairo_t* cr = cairo_create(surface);
    edit.PaintInto(cr);
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    auto* pixel = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    // A row is 40 pixels of 4 bytes, so the index is row * 40 + column, here the centre. The top
    // byte is unused in this format and masked off; 100, 150, 100 is 64 96 64 in hex.
    EXPECT_EQ(pixel[20 * 40 + 20] & 0xFFFFFF, 0x649664u);
    cairo_surface_destroy(surface);
}

}  // namespace

namespace {

// A subclass that paints its own background, as the editor's rich-edit wrapper does.
class Painted : public CRichEditCtrl {
public:
    CRect clipSeen;
    int clipKind = -1;

protected:
    // Keeps the clip box as it was reported for the test, then fills only its overlap with the
    // client area. Returning TRUE says that the background is done.
    BOOL OnEraseBkgnd(CDC* dc) override {
        CRect client, clip;
        GetClientRect(&client);
        clipKind = dc->GetClipBox(&clip);
        clipSeen = clip;
        clip.IntersectRect(clip, client);
        dc->FillSolidRect(&clip, RGB(0, 0, 0));
        return TRUE;
    }
};

TEST_F(RichEditTest, ASubclassPaintsTheBackgroundWithinTheClip) {
    Painted painted;
    ASSERT_TRUE(painted.Create(0, CRect(0, 0, 40, 40), &parent, 3));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The surface is white all over and the clip then leaves only its left half open. The control
    // has to pass that clip on to OnEraseBkgnd.
    cairo_rectangle(cr, 0, 0, 20, 40);
    cairo_clip(cr);
    painted.PaintInto(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    auto* pixel = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    EXPECT_EQ(painted.clipKind, 2);
    EXPECT_EQ(painted.clipSeen, CRect(0, 0, 20, 40));
    // Column 5 lies inside the clip and turns black; column 30 lies outside and must keep the
    // white painted before.
    EXPECT_EQ(pixel[20 * 40 + 5] & 0xFFFFFF, 0u);
    EXPECT_EQ(pixel[20 * 40 + 30] & 0xFFFFFF, 0xFFFFFFu);
    cairo_surface_destroy(surface);
    // This control is local to the test, so it is taken down here, before TearDown destroys the
    // parent.
    painted.DestroyWindow();
}

}  // namespace
