/*
 * Writes a document as RTF in two passes over its runs. The first gathers the faces and colours
 * into tables, which RTF puts ahead of the text; the second writes each paragraph and refers to
 * the table entries by index. Both passes must choose face and colour by the same rule, or the
 * second would add entries after the tables have been written.
 */
#include "lumidrafts/platform/rtf_writer.h"

#include "lumidrafts/platform/rtf_text.h"

#include <algorithm>
#include <vector>

namespace {

// Text as RTF: the three special characters escaped, tabs as words (but none in a face name),
// controls left out and everything outside ASCII as \uN with a question mark for readers without
// Unicode.
void AppendText(std::string& out, std::string_view text, bool inTable = false) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t length = 0;
        uint32_t cp = rtf_text::DecodeUtf8(text, pos, &length);
        // A byte that is not UTF-8 becomes one U+FFFD, and stepping one byte keeps the loop
        // moving.
        if (length == 0) {
            cp = 0xFFFD;
            length = 1;
        }
        pos += length;
        if (inTable && cp == ';') {
            out += "\\'3b";  // a bare one would end the table entry
        } else if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\t' && !inTable) {
            out += "\\tab ";
        } else if (rtf_text::IsControl(cp)) {
            continue;
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else {
            auto unit = [&out](uint32_t u) {
                out += "\\u";
                out += std::to_string(static_cast<int16_t>(static_cast<uint16_t>(u)));
                out += '?';
            };
            if (cp >= 0x10000) {
                unit(0xD800 + ((cp - 0x10000) >> 10));
                unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                unit(cp);
            }
        }
    }
}

template <typename T>
size_t IndexOf(std::vector<T>& table, const T& value) {
    // Adds the value only if it is not there yet, so indexes already handed out stay valid.
    auto it = std::find(table.begin(), table.end(), value);
    if (it != table.end()) return static_cast<size_t>(it - table.begin());
    table.push_back(value);
    return table.size() - 1;
}

}  // namespace

std::string WriteRtf(const RtfDocument& document, const std::string& defaultFace) {
    // The default face is entry 0, which \deff0 refers to.
    std::vector<std::string> fonts{defaultFace};
    std::vector<COLORREF> colours;
    for (const RtfParagraph& p : document.paragraphs)
        for (const RtfRun& r : p.runs) {
            IndexOf(fonts, r.format.face.empty() ? defaultFace : r.format.face);
            if (!r.format.autoColor) IndexOf(colours, r.format.color);
        }

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil ";
        AppendText(out, fonts[i], true);
        out += ";}";
    }
    // The bare semicolon is entry 0, the automatic colour, so colours[0] becomes entry 1.
    out += "}\r\n{\\colortbl ;";
    for (COLORREF c : colours)
        out += "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) + "\\blue" +
               std::to_string(GetBValue(c)) + ";";
    out += "}\r\n";

    for (const RtfParagraph& p : document.paragraphs) {
        out += "\\pard";
        out += p.align == RtfAlign::Center ? "\\qc" : p.align == RtfAlign::Right ? "\\qr" : "\\ql";
        for (const RtfRun& r : p.runs) {
            const RtfCharFormat& f = r.format;
            // \plain clears what the run before left on, so only the words that switch something
            // on are needed.
            out += "\\plain\\f" + std::to_string(IndexOf(fonts, f.face.empty() ? defaultFace : f.face));
            // Rounds twips to the nearest half point: 240 gives 24 and 215 gives 22.
            out += "\\fs" + std::to_string((f.heightTwips + 5) / 10);
            if (f.bold) out += "\\b";
            if (f.italic) out += "\\i";
            if (f.underline) out += "\\ul";
            if (!f.autoColor) out += "\\cf" + std::to_string(IndexOf(colours, f.color) + 1);
            // Ends the last control word, so that text starting with a digit or space is not taken
            // for part of it.
            out += ' ';
            AppendText(out, r.text);
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}
