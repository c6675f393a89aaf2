// Writes a rich text document as RTF: a font table, a colour table, and per run the bold,
// italic, underline, size, colour and font words; paragraph alignment and breaks; text outside
// ASCII as Unicode escapes.
#pragma once

#include "lumidrafts/platform/rtf_document.h"

#include <string>

// Runs with an empty face are written in defaultFace.
std::string WriteRtf(const RtfDocument& document, const std::string& defaultFace = "Sans");
