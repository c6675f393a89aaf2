// Diagnostic lines of the imaging layer: written to the standard error stream until the program
// hands them to its trace log, which sits above this layer.
#pragma once

// Takes one finished line (ending in a line break).
using ImagingLogSink = void (*)(const char* line);

// Sends the layer's lines to sink; null sends them to the standard error stream again.
void SetImagingLogSink(ImagingLogSink sink);

// Formats one line and hands it to the sink. The format is the layer's own text: outside text goes
// in through "%s".
void ImagingLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
