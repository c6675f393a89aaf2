/*
 * Turns camera raw files into JPEG files in the same folder, one picture in memory at a time.
 * ConvertRawFiles goes through the list in order: it derives the output name, lets the caller's
 * hooks cancel, follow along or answer the overwrite question, then decodes and saves. A failed
 * decode or a declined overwrite skips only that file, while a cancel or an abandoned question
 * ends the loop and sets stopped.
 */
#include "lumidrafts/tools/raw_convert.h"

#include "lumidrafts/browser/raw_decoder.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kRawExtensions[] = {"dng", "crw", "cr2", "raf", "dcr", "k25", "kdc", "mrw", "raw", "rw2",
                                          "pef", "nef", "orf", "arw", "sr2", "srf", "srw", "x3f", "tif", "tiff"};
constexpr int kJpegQuality = 95;
// The raw file's Exif (naming this program, without the orientation), IPTC, XMP and comment.
constexpr unsigned kCopiedMetadata =
    kCopyMetadataExif | kCopyMetadataIptc | kCopyMetadataXmp | kCopyMetadataComment | kCopyMetadataMarkSoftware;

}  // namespace

// One leading dot is dropped before lower-casing, so ".CR2" becomes "cr2" and matches. An empty
// string matches nothing.
bool IsRawExtension(const std::string& extension) {
    std::string lower = extension;
    if (!lower.empty() && lower.front() == '.') lower.erase(0, 1);
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find_if(std::begin(kRawExtensions), std::end(kRawExtensions),
                        [&](const char* e) { return lower == e; }) != std::end(kRawExtensions);
}

std::string RawOutputPath(const std::string& rawPath) {
    return JoinPath(GetFileFolder(rawPath), GetFileTitle(rawPath) + ".jpg");
}

bool DecodeRawPicture(const std::string& rawPath, const RawDecodeOptions& options, BitmapEx& picture) {
    return RawDecodeToBitmapEx(rawPath, picture, true, options.autoWhiteBalance, options.cameraWhiteBalance,
                               options.halfSize);
}

bool SaveRawConversion(BitmapEx& picture, const std::string& rawPath, const std::string& output) {
    if (!picture.Save(output, false, kJpegQuality, nullptr)) return false;
    // A JPEG without the raw file's metadata is still the conversion.
    CopyImageMetadata(output, rawPath, kCopiedMetadata);
    return true;
}

RawConvertResult ConvertRawFiles(const std::vector<std::string>& paths, const RawDecodeOptions& options,
                                 const RawConvertHooks& hooks) {
    RawConvertResult result;
    // Both outlive one turn of the loop: once an answer applies to all, the last overwrite value
    // decides every later existing output without asking.
    bool answered = false, overwrite = false;
    for (int i = 0; i < int(paths.size()); ++i) {
        const std::string& path = paths[size_t(i)];
        const std::string output = RawOutputPath(path);
        if (hooks.cancelled && hooks.cancelled()) {
            result.stopped = true;
            break;
        }
        // Called before the tests below, so files that end up skipped are announced too.
        if (hooks.starting) hooks.starting(i, path, output);
        // The output is never the raw file itself (a raw file named .jpg).
        if (output == path) continue;
        if (FileExists(output)) {
            if (!hooks.askOverwrite) continue;
            if (!answered) {
                bool applyToAll = false;
                if (!hooks.askOverwrite(output, overwrite, applyToAll)) {
                    result.stopped = true;
                    break;
                }
                answered = applyToAll;
            }
            if (!overwrite) continue;
        }
        BitmapEx picture;
        if (!DecodeRawPicture(path, options, picture)) continue;
        // A failed save leaves the count alone, but the picture still reaches the decoded hook.
        // The hook comes last because it may empty the picture.
        if (SaveRawConversion(picture, path, output)) ++result.converted;
        if (hooks.decoded) hooks.decoded(picture, path);
    }
    return result;
}
