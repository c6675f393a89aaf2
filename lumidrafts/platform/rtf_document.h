// The rich text the rich-edit control holds, as paragraphs of formatted runs: what the RTF
// reader produces and the RTF writer consumes.
#pragma once

#include "lumidrafts/platform/win_types.h"

#include <string>
#include <vector>

// The character format of a run. The face is UTF-8, at most 31 characters; an empty face
// stands for the holder's default face.
struct RtfCharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int heightTwips = 240;
    std::string face;
    bool autoColor = true;
    COLORREF color = 0;  // meaningful only without automatic colour

    bool operator==(const RtfCharFormat&) const = default;
};

enum class RtfAlign { Left, Center, Right };

struct RtfRun {
    RtfCharFormat format;
    std::string text;  // UTF-8, no paragraph breaks

    bool operator==(const RtfRun&) const = default;
};

struct RtfParagraph {
    RtfAlign align = RtfAlign::Left;
    std::vector<RtfRun> runs;

    bool operator==(const RtfParagraph&) const = default;
};

// Always at least one paragraph once read; adjacent runs of one paragraph differ in format.
struct RtfDocument {
    std::vector<RtfParagraph> paragraphs;

    bool operator==(const RtfDocument&) const = default;
};

// Appends text to the paragraph, joining it to the last run when the format is the same.
inline void AppendRun(RtfParagraph& paragraph, const RtfCharFormat& format, const std::string& text) {
    if (text.empty()) return;
    if (!paragraph.runs.empty() && paragraph.runs.back().format == format) paragraph.runs.back().text += text;
    else paragraph.runs.push_back({format, text});
}
