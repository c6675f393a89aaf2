// links: lumidrafts_canvas lumidrafts_effects lumidrafts_common
// max_len: 4096
// A frame definition file on any bytes, in both forms, over a small frame image: reading it,
// then the geometry and drawing of what was read. No crash, and a failed read is the failed state.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "lumidrafts/canvas/photo_frame.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/frame-fuzz-XXXXXX";
        std::string made = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        setenv(kFrameFolderEnv, made.c_str(), 1);
        BitmapEx image;
        image.CreateAndFill(16, 12, 0xFF805030);
        image.Save(made + "/f.png", false, 90, nullptr);
        return made;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = Folder();
    for (const char* name : {"fuzz.lmi", "fuzz.ini"}) {
        std::ofstream(folder + "/" + name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        CPhotoFrame frame;
        const bool read = frame.LoadDefinition(name);
        if (read != (frame.GetState() == CPhotoFrame::kLoaded)) std::abort();
        if (!read && frame.GetState() != CPhotoFrame::kFailed) std::abort();
        frame.GetOuterSize(40, 30, false, 100);
        frame.FitPhotoToOuterWidth(40, 30, 64, true, 100);
        frame.FitPhotoToOuterHeight(40, 30, 64, true, 100);
        BitmapEx photo, canvas;
        photo.CreateAndFill(40, 30, 0xFF00FF00);
        canvas.CreateAndFill(64, 64, 0xFFFFFFFF);
        Gdiplus::Graphics graphics(canvas.GetGdiplusBitmap());
        frame.Draw(40, 30, false, &graphics, 2, 2, &photo, 100, nullptr);
        frame.Draw(64, 64, true, &graphics, 0, 0, &photo, 150, nullptr);
    }
    return 0;
}
