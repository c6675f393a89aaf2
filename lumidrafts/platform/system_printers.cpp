/*
 * Wraps CUPS calls on the default server connection and keeps no state between them. The paper and
 * existence queries look the destination up afresh by name, and smart pointers free what CUPS
 * allocates on every return path. Sizes cross the boundary as millimetres on this side and
 * hundredths of a millimetre on the CUPS side. Failures come back as false or an empty string,
 * with the text from lastError where the caller can ask for a reason.
 */
#include "lumidrafts/platform/system_printers.h"

#include <cups/cups.h>

#include <memory>

namespace afx::printers {

namespace {

// cupsGetNamedDest hands over a single destination, freed as an array of one.
struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;
using Info = std::unique_ptr<cups_dinfo_t, InfoDeleter>;

Dest namedDest(const std::string& printer) {
    // A null name asks CUPS for the default destination, so an empty printer name means the
    // default printer here.
    return Dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.empty() ? nullptr : printer.c_str(), nullptr));
}

std::string lastError(const std::string& printer) {
    // CUPS keeps just its latest status, so this has to be called before another request replaces
    // it.
    const char* said = cupsLastErrorString();
    if (said != nullptr && *said != '\0') return said;
    return "The print server does not know the printer \"" + printer + "\".";
}

// "iso_a4_210x297mm" names the paper "iso_a4": its class and name before the size.
std::string shortName(const std::string& media) {
    // A name with no underscore, or with its only one in front, yields an empty short name.
    const size_t size = media.rfind('_');
    if (size == std::string::npos || size == 0) return std::string();
    return media.substr(0, size);
}

}  // namespace

std::string DefaultPrinter() {
    const Dest dest = namedDest(std::string());
    return dest && dest->name != nullptr ? dest->name : std::string();
}

bool PrinterExists(const std::string& printer, std::string* reason) {
    // The empty name is ruled out first, since namedDest would answer it with the default printer.
    if (!printer.empty() && namedDest(printer)) return true;
    if (reason != nullptr) *reason = lastError(printer);
    return false;
}

// *paper is written only after all checks pass, so a false return leaves it untouched.
bool PrinterPaper(const std::string& printer, double widthMm, double heightMm, Paper* paper) {
    const Dest dest = namedDest(printer);
    if (!dest) return false;
    const Info info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info) return false;
    cups_size_t size{};
    bool found = false;
    if (widthMm > 0 && heightMm > 0) {
        // Adding 0.5 rounds to the nearest hundredth: 215.9 mm becomes 21590 even if the product
        // falls just below it.
        found = cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest.get(), info.get(), static_cast<int>(widthMm * 100 + 0.5),
                                       static_cast<int>(heightMm * 100 + 0.5), CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0;
    } else {
        // The printer's own default paper; the library's default answer is Letter when the job
        // names none.
        ipp_attribute_t* media = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "media");
        const char* name = media != nullptr ? ippGetString(media, 0, nullptr) : nullptr;
        found = name != nullptr && cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest.get(), info.get(), name,
                                                          CUPS_MEDIA_FLAGS_DEFAULT, &size);
        // Reached when the printer names no default or its name cannot be matched to a size.
        if (!found)
            found = cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), CUPS_MEDIA_FLAGS_DEFAULT, &size);
    }
    if (!found || size.width <= 0 || size.length <= 0) return false;
    paper->media = size.media;
    paper->name = shortName(paper->media);
    paper->widthMm = size.width / 100.0;
    paper->heightMm = size.length / 100.0;
    paper->leftMm = size.left / 100.0;
    paper->rightMm = size.right / 100.0;
    paper->topMm = size.top / 100.0;
    paper->bottomMm = size.bottom / 100.0;
    return true;
}

bool PrintDocument(const std::string& printer, const std::string& path, const std::string& title,
                   const std::string& media, std::string* reason) {
    // cupsAddOption may move the array and returns the new count, so both variables are carried
    // from call to call and freed together.
    cups_option_t* options = nullptr;
    int count = 0;
    // The document holds every copy the user asked for, page by page.
    count = cupsAddOption("copies", "1", count, &options);
    if (!media.empty()) count = cupsAddOption("media", media.c_str(), count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.c_str(), path.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    // CUPS returns the job's id, and 0 when the job was not accepted.
    if (job > 0) return true;
    if (reason != nullptr) *reason = lastError(printer);
    return false;
}

}  // namespace afx::printers
