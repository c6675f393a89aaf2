/*
 * Checks an address's scheme before passing it to a replaceable opener or, by default, to the
 * desktop.
 */
#include "lumidrafts/controls/web_address.h"

#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/platform/win_defs.h"

#include <cctype>

namespace {

// A function-local static is constructed on first use, so other static initialisers can call this
// in any order.
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

}  // namespace

bool IsWebPageAddress(const std::string& address) {
    size_t colon = address.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = address.substr(0, colon);
    // The unsigned char cast matters: std::tolower is undefined for other negative values.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

bool OpenWebPageAddress(const std::string& address) {
    if (!IsWebPageAddress(address)) return false;
    if (Opener()) return Opener()(address);
    return OpenUrl(address, SW_SHOW);
}

void SetWebPageOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }
