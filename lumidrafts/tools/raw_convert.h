// Turning camera raw files into JPEG files beside them, without a window: the decoding options,
// the output name, one file, and the loop over a list with its questions handed to the caller.
#pragma once

#include <functional>
#include <string>
#include <vector>

class BitmapEx;

// Compared without the dot, in any case.
bool IsRawExtension(const std::string& extension);

struct RawDecodeOptions {
    bool halfSize = false;
    bool autoWhiteBalance = false;
    bool cameraWhiteBalance = false;
};

// The same folder and title with ".jpg".
std::string RawOutputPath(const std::string& rawPath);

// Decodes rawPath into picture (interpolated); false leaves picture as it was.
bool DecodeRawPicture(const std::string& rawPath, const RawDecodeOptions& options, BitmapEx& picture);

// Saves picture as a JPEG of quality 95 at output and copies the raw file's metadata into it.
bool SaveRawConversion(BitmapEx& picture, const std::string& rawPath, const std::string& output);

// What the loop asks its caller; every member may be empty.
struct RawConvertHooks {
    // Checked before each file: true stops the loop.
    std::function<bool()> cancelled;
    // The file about to be converted (index, raw file, output).
    std::function<void(int, const std::string&, const std::string&)> starting;
    // The output exists: false stops the loop; overwrite and applyToAll are the answers. Empty:
    // existing outputs are skipped.
    std::function<bool(const std::string& output, bool& overwrite, bool& applyToAll)> askOverwrite;
    // A decoded picture (saved or not), for a preview; the hook may take it over.
    std::function<void(BitmapEx& picture, const std::string& rawPath)> decoded;
};

struct RawConvertResult {
    int converted = 0;
    bool stopped = false;
};

RawConvertResult ConvertRawFiles(const std::vector<std::string>& paths, const RawDecodeOptions& options,
                                 const RawConvertHooks& hooks);
