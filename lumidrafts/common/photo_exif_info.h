// PhotoExifInfo: the flat summary of a photo's camera data, with the bracketed text templates
// ("[MODEL]", "[S]") and the label/value listing of the photo information panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PhotoExifInfo {
    // Cleared to zero and copied as a whole; the character arrays always end in a NUL.
    struct Camera {
        char make[32];
        char model[40];
        char date[20];  // "YYYY:MM:DD HH:MM:SS" when the source held a date
        int32_t height, width;
        int32_t orientation;  // 0 unknown, else Exif 1..8
        int32_t flash;        // bit 0: the flash fired
        float focalLength, exposureTime, aperture, subjectDistance, ccdWidth, exposureBias, digitalZoom;
        int32_t focalLength35, whiteBalance, meteringMode, exposureProgram, exposureMode, iso, lightSource;
        char comment[2000];  // at most kMaxComment characters are stored
        uint8_t whiteBalancePresent, flashPresent;
    };
    static constexpr size_t kMaxComment = 199;

    PhotoExifInfo() { Clear(); }
    void Clear();

    // The text with every complete token replaced; unknown or malformed tokens stay as written.
    std::string ExpandTemplate(const std::string& text) const;
    // The value of one bracketed token such as "[D]"; anything else comes back unchanged.
    std::string ExpandToken(const std::string& token) const;
    // Appends a label and a value per row, in the fixed order, for the data that is present.
    void GetListing(std::vector<std::string>& labels, std::vector<std::string>& values) const;

    // An ISO speed rating as stored: a rating below 50 counts in steps of 200; the result is
    // held to the 32-bit range.
    static int32_t IsoFromSpeedRating(int64_t rating);

    // Copies at most size - 1 bytes of the text into a field and ends it with a NUL.
    static void SetField(char* field, size_t size, const std::string& text);
    template <size_t N>
    static void SetField(char (&field)[N], const std::string& text) {
        SetField(field, N, text);
    }

    std::string title;
    int64_t fileTime = 0;  // seconds since 1970 UTC, 0 unknown
    std::string software, artist, description;
    std::string photographerCopyright, editorCopyright;
    std::string xResolutionText, yResolutionText;
    Camera camera;
};

// The 24 listing label keys of the message pool with their default texts, in table order.
struct ExifListingLabel {
    const char* key;
    const char* defaultText;
};
const std::vector<ExifListingLabel>& ExifListingLabels();
