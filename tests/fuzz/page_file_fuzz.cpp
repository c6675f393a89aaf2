// links: lumidrafts_tools
// desktop
// max_len: 4096
// A page file on any bytes, against a page folder of one template and a photo: loading it into
// the page control, then saving what loaded and loading that again. No crash; a load that fails
// leaves the page as it was, and a page that loaded saves to a file that loads.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "lumidrafts/tools/photo_page_ctrl.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/page-file-fuzz-XXXXXX";
        std::string made = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        setenv(kPageFolderEnv, made.c_str(), 1);
        std::ofstream(made + "/a.pgt") << "version = 1.0\ntitle = A\npage_type = blank\npage_size = 60 40\n"
                                          "page_entity = photo rect 0 0 30 40\n"
                                          "page_entity = photo rect 30 0 30 40\n";
        BitmapEx image;
        image.CreateAndFill(12, 8, 0xFF805030);
        image.Save(made + "/p.png", false, 90, nullptr);
        return made;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = Folder();
    const std::string path = folder + "/fuzz.lmpage", again = folder + "/again.lmpage";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    CPhotoPageCtrl ctrl;
    if (!ctrl.LoadPageFile(path)) {
        if (ctrl.HasPage()) std::abort();
        return 0;
    }
    BitmapEx image;
    if (!ctrl.RenderToImage(image)) std::abort();
    if (ctrl.SavePageFile(again)) {
        CPhotoPageCtrl back;
        if (!back.LoadPageFile(again)) std::abort();
    }
    return 0;
}
