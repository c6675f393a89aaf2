/*
 * Turns RTF bytes into paragraphs of formatted runs in one forward pass. Next and Control cut the
 * input into tokens; Read tracks the braces through Open and Close and gives the other tokens to
 * Handle, which with Word changes the top of the group stack or sends code points on through Text.
 * Emit then puts them in the face name being gathered, if the group is a font table, or in the
 * current paragraph, if it is body text. Font and colour numbers are looked up as text arrives, so
 * a table has to be read before the text that uses it.
 */
#include "lumidrafts/platform/rtf_reader.h"

#include "lumidrafts/platform/rtf_text.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace {

constexpr size_t kMaxWordLength = 32;
// Ten digits cover the whole range of int, and even ten nines fit the int64_t they are gathered
// in, so the clamp in Control works on an exact value.
constexpr int kMaxDigits = 10;
constexpr size_t kMaxFaceCharacters = 31;
// Resolve multiplies half points by ten to get twips, so these two bounds give 20 and 32760 twips.
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 3276;  // 1638 points
constexpr int kMaxUnicodeSkip = 16;

enum class Dest { Body, FontTable, ColorTable, Skip };

// Character state while reading: fonts and colours stay table numbers until text comes, as a
// table may follow the words that use it.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;
    int font = -1;  // -1: the default font
    int color = 0;  // 0: automatic
};

// What braces save and restore: an opening brace copies the whole entry and a closing one drops
// the copy, so in {a{\b b}c} only the b is bold.
struct GroupState {
    CharState chars;
    RtfAlign align = RtfAlign::Left;
    int unicodeSkip = 1;
    // Inherited as well, so groups nested in a skipped destination are skipped with it.
    Dest dest = Dest::Body;
};

struct Token {
    // End is the default, so a token returned untouched means that the input has run out.
    enum Kind { End, Open, Close, Word, Symbol, Char } kind = End;
    std::string_view word;
    bool hasParam = false;
    int param = 0;
    uint32_t cp = 0;       // Char: the code point; Symbol: the character after the backslash
    bool escaped = false;  // Char from \'hh, which never ends a table entry
};

struct Colour {
    // Tells black from automatic, as both hold zeros: \red0\green0\blue0; sets it and a bare
    // semicolon does not.
    bool set = false;
    int r = 0, g = 0, b = 0;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The match is exact and minds case. Text inside a group that opens with one of these words never
// reaches the document.
bool IsSkippedDestination(std::string_view w) {
    static constexpr std::string_view kSkipped[] = {"stylesheet",
                                                    "info",
                                                    "pict",
                                                    "object",
                                                    "objdata",
                                                    "header",
                                                    "headerl",
                                                    "headerr",
                                                    "headerf",
                                                    "footer",
                                                    "footerl",
                                                    "footerr",
                                                    "footerf",
                                                    "footnote",
                                                    "annotation",
                                                    "fldinst",
                                                    "listtable",
                                                    "listoverridetable",
                                                    "rsidtbl",
                                                    "generator",
                                                    "xmlnstbl",
                                                    "themedata",
                                                    "colorschememapping",
                                                    "latentstyles",
                                                    "datastore",
                                                    "revtbl",
                                                    "pntext",
                                                    "pntxta",
                                                    "pntxtb",
                                                    "pn",
                                                    "bkmkstart",
                                                    "bkmkend",
                                                    "nonshppict",
                                                    "shppict",
                                                    "filetbl",
                                                    "userprops",
                                                    "docvar",
                                                    "pgdsctbl",
                                                    "ftnsep",
                                                    "ftnsepc",
                                                    "ftncn",
                                                    "aftnsep",
                                                    "aftnsepc",
                                                    "aftncn",
                                                    "atnid",
                                                    "atnauthor",
                                                    "atnref",
                                                    "atndate",
                                                    "atntime",
                                                    "mmathPr",
                                                    "template",
                                                    "private",
                                                    "sp",
                                                    "shpinst",
                                                    "field_inst",
                                                    "txe",
                                                    "xe",
                                                    "tc",
                                                    "buptim",
                                                    "operator"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), w) != std::end(kSkipped);
}

class Reader {
public:
    // Keeps a view and copies nothing, so the bytes must outlive the Reader; substr copes with
    // input shorter than the limit.
    explicit Reader(std::string_view in) : m_in(in.substr(0, kRtfMaxBytes)) {}

    // Can be called once per Reader, since the document is moved out at the end and the position
    // stays where reading stopped.
    RtfDocument Read() {
        // Whatever comes before the first group is not the document.
        while (m_pos < m_in.size() && m_in[m_pos] != '{') ++m_pos;
        m_paragraph = RtfParagraph{};
        for (;;) {
            Token t = Next();
            if (t.kind == Token::End) break;
            if (t.kind == Token::Open) {
                m_pendingSkip = 0;
                Open();
                continue;
            }
            if (t.kind == Token::Close) {
                m_pendingSkip = 0;
                if (!Close()) break;  // the outermost group ended: the document is complete
                continue;
            }
            // Tokens in groups beyond the depth limit are still cut by Next, which keeps the
            // braces counted, but have no effect.
            if (m_stack.empty() || m_overflow > 0) continue;
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                continue;
            }
            Handle(t);
        }
        // Has to come before the paragraph is moved out, as a waiting half pair may still add a
        // replacement character to it.
        FlushHighSurrogate();
        // After a proper closing brace the stack is empty and Close has kept the alignment in
        // m_lastAlign; input that was cut short still has its group open.
        m_paragraph.align = m_stack.empty() ? m_lastAlign : m_stack.back().align;
        // Pushed even when it is empty, so input without text, or without any brace, still gives
        // one paragraph.
        m_doc.paragraphs.push_back(std::move(m_paragraph));
        // The break that ends the last paragraph is part of it, not the start of another.
        if (m_doc.paragraphs.size() > 1 && m_endedWithBreak && m_doc.paragraphs.back().runs.empty())
            m_doc.paragraphs.pop_back();
        return std::move(m_doc);
    }

private:
    // The next token; every path advances, and no read goes past the end.
    Token Next() {
        Token t;
        while (m_pos < m_in.size()) {
            char c = m_in[m_pos];
            // Raw line ends are only layout in RTF; a break in the text takes \par or a backslash
            // before the line end.
            if (c == '\r' || c == '\n' || c == '\0') {
                ++m_pos;
                continue;
            }
            if (c == '{') {
                ++m_pos;
                t.kind = Token::Open;
                return t;
            }
            if (c == '}') {
                ++m_pos;
                t.kind = Token::Close;
                return t;
            }
            if (c == '\\') return Control();
            t.kind = Token::Char;
            size_t length = 0;
            // UTF-8 is tried first: the bytes C3 A9 give one é, while a lone E9 followed by a
            // plain letter is no sequence and becomes é through the code page.
            uint32_t cp = rtf_text::DecodeUtf8(m_in, m_pos, &length);
            if (length == 0) {
                // Not UTF-8: an 8-bit byte of the ANSI code page.
                cp = rtf_text::Cp1252ToUnicode(static_cast<unsigned char>(c));
                length = 1;
            }
            m_pos += length;
            t.cp = cp;
            return t;
        }
        return t;
    }

    Token Control() {
        Token t;
        ++m_pos;  // the backslash
        // A lone backslash as the last byte gives an End token, which agrees with m_pos being at
        // the end.
        if (m_pos >= m_in.size()) return t;
        char c = m_in[m_pos];
        if (IsLetter(c)) {
            size_t start = m_pos;
            while (m_pos < m_in.size() && IsLetter(m_in[m_pos])) ++m_pos;
            // An overlong word is read whole but matches nothing.
            t.word = m_pos - start <= kMaxWordLength ? m_in.substr(start, m_pos - start) : std::string_view("?");
            t.kind = Token::Word;
            bool negative = false;
            // The minus belongs to the word only if a digit follows: \li-720 has the parameter
            // -720, but \b-x leaves the minus as text.
            if (m_pos < m_in.size() && m_in[m_pos] == '-' && m_pos + 1 < m_in.size() && IsDigit(m_in[m_pos + 1])) {
                negative = true;
                ++m_pos;
            }
            int64_t value = 0;
            int digits = 0;
            // Every digit belongs to the parameter; the value stops growing at its bound.
            while (m_pos < m_in.size() && IsDigit(m_in[m_pos])) {
                if (digits < kMaxDigits) value = value * 10 + (m_in[m_pos] - '0');
                ++m_pos;
                ++digits;
            }
            if (digits > 0) {
                t.hasParam = true;
                if (negative) value = -value;
                t.param = static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
            }
            if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;  // the delimiter belongs to the word
            // Skipping happens here and not in Word, so that braces within the data are not taken
            // for groups, even inside a skipped destination.
            if (t.word == "bin" && t.hasParam) {
                // Binary data: skipped by its count, which the remaining bytes bound.
                size_t n = t.param > 0 ? static_cast<size_t>(t.param) : 0;
                m_pos += std::min(n, m_in.size() - m_pos);
            }
            return t;
        }
        ++m_pos;
        if (c == '\'') {
            // For \'e9 the digits are 14 and 9, and 14 * 16 + 9 = 233 is é in the code page.
            // Digits beyond the end of the input count as broken.
            int hi = m_pos < m_in.size() ? HexValue(m_in[m_pos]) : -1;
            int lo = m_pos + 1 < m_in.size() ? HexValue(m_in[m_pos + 1]) : -1;
            if (hi < 0 || lo < 0) {
                // A broken escape: its one good digit goes with it, and it shows nothing.
                if (hi >= 0) ++m_pos;
                t.kind = Token::Symbol;
                t.cp = '\'';
                return t;
            }
            m_pos += 2;
            t.kind = Token::Char;
            t.cp = rtf_text::Cp1252ToUnicode(static_cast<unsigned char>(hi * 16 + lo));
            t.escaped = true;
            return t;
        }
        if (c == '\\' || c == '{' || c == '}') {
            t.kind = Token::Char;
            t.cp = static_cast<unsigned char>(c);
            t.escaped = true;
            return t;
        }
        // A backslash before a line end means \par. With CR LF this takes the CR and Next passes
        // over the LF, so the pair makes one break and not two.
        if (c == '\r' || c == '\n') {
            t.kind = Token::Word;
            t.word = "par";
            return t;
        }
        t.kind = Token::Symbol;
        t.cp = static_cast<unsigned char>(c);
        return t;
    }

    void Open() {
        // With 100 groups open, the next brace only raises m_overflow to 1, and its closing brace
        // lowers it again instead of popping group 100.
        if (m_overflow > 0 || static_cast<int>(m_stack.size()) >= kRtfMaxDepth) {
            ++m_overflow;
            return;
        }
        if (m_stack.empty()) {
            if (m_started) {
                ++m_overflow;  // a second top-level group is not read
                return;
            }
            m_started = true;
            m_stack.push_back(GroupState{});
            return;
        }
        // The copy starts with the state of the enclosing group; push_back allows an argument that
        // lies in the vector itself.
        m_stack.push_back(m_stack.back());
    }

    // False when the outermost group has closed.
    bool Close() {
        if (m_overflow > 0) {
            --m_overflow;
            return true;
        }
        if (m_stack.empty()) return false;
        GroupState& s = m_stack.back();
        // Must run before the pop, because CommitFont may send a half pair to Emit, which looks at
        // the destination on top of the stack. In {\f0 Arial;} the semicolon has already stored
        // the name, and nothing is left to do here.
        if (s.dest == Dest::FontTable) CommitFont();
        m_lastAlign = s.align;
        m_stack.pop_back();
        return !m_stack.empty();
    }

    void Handle(const Token& t) {
        // The reference stays valid throughout, as only Open and Close change the stack.
        GroupState& s = m_stack.back();
        if (s.dest == Dest::Skip) return;
        if (t.kind == Token::Symbol) {
            switch (t.cp) {
            // \* marks a destination that readers may ignore, and this one ignores them all. Just
            // the current entry changes, so the enclosing group reads on after the closing brace.
            case '*': s.dest = Dest::Skip; return;
            case '~': Text(0x00A0); return;
            case '_': Text(0x2011); return;
            default: return;  // \- (optional hyphen), \: and the rest show nothing
            }
        }
        if (t.kind == Token::Char) {
            if (s.dest == Dest::FontTable) {
                if (t.cp == ';' && !t.escaped) CommitFont();
                else Text(t.cp);
                return;
            }
            if (s.dest == Dest::ColorTable) {
                // In \colortbl ;\red255\green0\blue0; the first semicolon pushes an unset entry 0
                // and the second pushes red as entry 1. Components with no semicolon after them
                // are left out.
                if (t.cp == ';') {
                    m_colours.push_back(m_colour);
                    m_colour = Colour{};
                }
                return;
            }
            Text(t.cp);
            return;
        }
        Word(s, t);
    }

    // The order of the checks matters: both table branches return before the formatting words, so
    // \f in the font table starts an entry while \f in body text selects one.
    void Word(GroupState& s, const Token& t) {
        std::string_view w = t.word;
        int p = t.param;
        // A switch without a parameter turns on: \b and \b1 give bold, \b0 ends it.
        bool on = !t.hasParam || p != 0;
        if (IsSkippedDestination(w)) {
            s.dest = Dest::Skip;
            return;
        }
        if (w == "fonttbl") {
            s.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            s.dest = Dest::ColorTable;
            return;
        }
        // Face names take Unicode escapes as text does, surrogate pairs included.
        if (s.dest != Dest::ColorTable) {
            if (w == "u" && t.hasParam) {
                int v = p;
                // Parameters are signed 16-bit numbers, so units from 0x8000 up arrive negative:
                // -3 becomes 65533, which is U+FFFD.
                if (v < 0) v += 65536;
                Unicode(static_cast<uint32_t>(std::clamp(v, 0, 0xFFFF)));
                m_pendingSkip = s.unicodeSkip;
                return;
            }
            if (w == "uc" && t.hasParam) {
                s.unicodeSkip = std::clamp(p, 0, kMaxUnicodeSkip);
                return;
            }
        }
        if (s.dest == Dest::FontTable) {
            if (w == "f" && t.hasParam) {
                // Stores the name before it if no semicolon ended that one, so \f0 Arial\f1 Times;
                // keeps both.
                CommitFont();
                m_fontNumber = p;
            }
            return;
        }
        if (s.dest == Dest::ColorTable) {
            int v = std::clamp(p, 0, 255);
            if (w == "red") m_colour.r = v, m_colour.set = true;
            if (w == "green") m_colour.g = v, m_colour.set = true;
            if (w == "blue") m_colour.b = v, m_colour.set = true;
            return;
        }
        CharState& c = s.chars;
        // A line or page break ends the paragraph like \par. Below, \pard resets just the
        // alignment and \plain just the character state, and justified text is read as left
        // aligned.
        if (w == "par" || w == "line" || w == "page") Paragraph();
        else if (w == "pard") s.align = RtfAlign::Left;
        else if (w == "ql" || w == "qj") s.align = RtfAlign::Left;
        else if (w == "qc") s.align = RtfAlign::Center;
        else if (w == "qr") s.align = RtfAlign::Right;
        else if (w == "plain") c = CharState{};
        else if (w == "b") c.bold = on;
        else if (w == "i") c.italic = on;
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" || w == "uldash" || w == "ulwave")
            c.underline = on;
        else if (w == "ulnone") c.underline = false;
        else if (w == "fs" && t.hasParam) c.halfPoints = std::clamp(p, kMinHalfPoints, kMaxHalfPoints);
        else if (w == "f" && t.hasParam) c.font = p;
        else if (w == "cf" && t.hasParam) c.color = p;
        else if (w == "deff" && t.hasParam) m_defaultFont = p;
        else if (w == "tab") Text('\t');
        else if (w == "emdash") Text(0x2014);
        else if (w == "endash") Text(0x2013);
        else if (w == "emspace") Text(0x2003);
        else if (w == "enspace") Text(0x2002);
        else if (w == "bullet") Text(0x2022);
        else if (w == "lquote") Text(0x2018);
        else if (w == "rquote") Text(0x2019);
        else if (w == "ldblquote") Text(0x201C);
        else if (w == "rdblquote") Text(0x201D);
        // Every other word is skipped.
    }

    // Controls are dropped here as the writer leaves them out: a name of nothing else is empty, the
    // default face, on both sides.
    void AppendFace(uint32_t cp) {
        // Counts code points and not bytes; a longer name is cut at the limit, not refused.
        if (rtf_text::IsControl(cp) || m_faceCharacters >= kMaxFaceCharacters) return;
        rtf_text::AppendUtf8(m_face, cp);
        ++m_faceCharacters;
    }

    // Ends the entry being gathered and clears its state, so a second call in a row stores
    // nothing. If a number comes twice, the later name replaces the earlier one.
    void CommitFont() {
        FlushHighSurrogate();  // a name cut after half a pair keeps a replacement for it
        if (m_fontNumber >= 0 || !m_face.empty()) {
            // A name made only of spaces finds no end and is stored as empty.
            size_t end = m_face.find_last_not_of(' ');
            m_fonts[m_fontNumber] = end == std::string::npos ? std::string() : m_face.substr(0, end + 1);
        }
        m_face.clear();
        m_faceCharacters = 0;
        m_fontNumber = -1;
    }

    void Unicode(uint32_t unit) {
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // Two high halves in a row: the first has lost its partner and becomes U+FFFD before
            // the new one is kept.
            FlushHighSurrogate();
            m_highSurrogate = unit;
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (m_highSurrogate != 0) {
                uint32_t cp = 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00);
                m_highSurrogate = 0;
                Text(cp);
            } else {
                Text(0xFFFD);
            }
            return;
        }
        Text(unit);
    }

    void FlushHighSurrogate() {
        if (m_highSurrogate == 0) return;
        m_highSurrogate = 0;
        // Goes straight to Emit, as Text would only call back here.
        Emit(0xFFFD);
    }

    void Text(uint32_t cp) {
        // Comes first, so that the replacement for a lone half stands before the character that
        // followed it.
        FlushHighSurrogate();
        Emit(cp);
    }

    void Emit(uint32_t cp) {
        // Read can flush a half pair after the outermost group has closed, when there is no top
        // entry to look at.
        if (m_stack.empty()) return;
        if (m_stack.back().dest == Dest::FontTable) {
            AppendFace(cp);
            return;
        }
        if (m_stack.back().dest != Dest::Body) return;
        if (rtf_text::IsControl(cp) && cp != '\t') return;
        std::string utf8;
        rtf_text::AppendUtf8(utf8, cp);
        // The format is resolved anew for each code point, from the tables as they stand at that
        // moment.
        AppendRun(m_paragraph, Resolve(m_stack.back().chars), utf8);
        m_endedWithBreak = false;
    }

    void Paragraph() {
        FlushHighSurrogate();
        if (m_stack.empty() || m_stack.back().dest != Dest::Body) return;
        // The alignment at the break holds for the whole paragraph, wherever in it the word stood,
        // and carries on into the next one until changed.
        m_paragraph.align = m_stack.back().align;
        m_doc.paragraphs.push_back(std::move(m_paragraph));
        // A moved-from paragraph has no dependable content, so a fresh one takes its place.
        m_paragraph = RtfParagraph{};
        m_endedWithBreak = true;
    }

    RtfCharFormat Resolve(const CharState& c) const {
        RtfCharFormat f;
        f.bold = c.bold;
        f.italic = c.italic;
        f.underline = c.underline;
        // A half point is 10 twips: the default 24 gives 240 twips, or 12 points.
        f.heightTwips = c.halfPoints * 10;
        auto font = m_fonts.find(c.font >= 0 ? c.font : m_defaultFont);
        // A number missing from the table falls back to the default font; if that is missing too,
        // the face stays as RtfCharFormat made it.
        if (font == m_fonts.end()) font = m_fonts.find(m_defaultFont);
        if (font != m_fonts.end()) f.face = font->second;
        // Entry 0 of the colour table, and an entry with no components, are automatic.
        if (c.color > 0 && static_cast<size_t>(c.color) < m_colours.size() && m_colours[c.color].set) {
            const Colour& k = m_colours[c.color];
            f.autoColor = false;
            f.color = RGB(k.r, k.g, k.b);
        }
        return f;
    }

    std::string_view m_in;
    size_t m_pos = 0;
    std::vector<GroupState> m_stack;
    int m_overflow = 0;  // groups opened beyond the depth limit, or after the document
    bool m_started = false;
    int m_pendingSkip = 0;
    // The first half of a surrogate pair waiting for its second; 0 means none, as 0 is not a
    // surrogate.
    uint32_t m_highSurrogate = 0;
    RtfAlign m_lastAlign = RtfAlign::Left;

    std::map<int, std::string> m_fonts;
    int m_defaultFont = 0;
    // -1 between entries, when no \f has named one yet.
    int m_fontNumber = -1;
    std::string m_face;
    size_t m_faceCharacters = 0;
    std::vector<Colour> m_colours;
    Colour m_colour;

    RtfDocument m_doc;
    RtfParagraph m_paragraph;
    bool m_endedWithBreak = false;
};

}  // namespace

// substr shortens itself to the input, so fewer than five bytes compare unequal. Leading blanks
// are not passed over here, though Read does pass over them.
bool LooksLikeRtf(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

// Does not ask LooksLikeRtf first: {abc} is read as the text abc.
RtfDocument ReadRtf(std::string_view bytes) { return Reader(bytes).Read(); }
