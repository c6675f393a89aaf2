#include "lumidrafts/app/page_lookup.h"

namespace {

// One main window per process, as FindPageWindow asks the main window of the UI thread.
PageWindowLookup& InstalledLookup() {
    static PageWindowLookup lookup;
    return lookup;
}

}  // namespace

void SetPageWindowLookup(PageWindowLookup lookup) { InstalledLookup() = std::move(lookup); }

CWnd* FindPageWindow(const std::string& name) {
    const PageWindowLookup& lookup = InstalledLookup();
    return lookup ? lookup(name) : nullptr;
}
