// links: lumidrafts_tools
// desktop
// max_len: 4096
// A page template on any bytes: reading it, then a page of what was read drawn in every mode,
// its thumbnail and hit tests over it. No crash; a template that did not load has no page.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "lumidrafts/tools/page_cells.h"
#include "lumidrafts/tools/page_model.h"
#include "lumidrafts/tools/page_template.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/page-fuzz-XXXXXX";
        std::string made = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        setenv(kPageFolderEnv, made.c_str(), 1);
        BitmapEx image;
        image.CreateAndFill(8, 6, 0xFF805030);
        image.Save(made + "/d.png", false, 90, nullptr);
        return made;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = Folder();
    std::ofstream(folder + "/fuzz.pgt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    CPageTemplate page;
    const bool loaded = ParsePageTemplate(page, "fuzz.pgt");
    if (loaded != page.IsLoaded()) std::abort();
    if (!loaded) return 0;
    // Pages beyond a drawable size are only measured.
    const bool drawable = page.GetPageWidth() > 0 && page.GetPageHeight() > 0 && page.GetPageWidth() <= 4000 &&
                          page.GetPageHeight() <= 4000;
    if (drawable) page.MakeThumbnail(42, 42);
    CPageTemplateData state(&page);
    state.SetMargin(3);
    state.SetRound(2);
    BitmapEx photo;
    photo.CreateAndFill(30, 20, 0xFF00FF00);
    for (int i = 0; i < state.GetPhotoCellCount(); ++i) {
        CPagePhotoData* cell = state.GetPhotoCell(i);
        cell->SetPhoto(new BitmapEx(photo), std::string());
        cell->BeginDrag();
        cell->Drag(i % 4, 7, -5, 0.5);
        cell->SetPan(3, 3, 0.5);
    }
    for (int x = -5; x < 200; x += 17) state.HitTestElement(x, x / 2, 0, 0, 0.5);
    if (!drawable) return 0;
    const double scale = 64.0 / std::max(page.GetPageWidth(), page.GetPageHeight());
    const Gdiplus::Size pageSize = state.GetPageSize(scale);
    BitmapEx canvas;
    if (!canvas.CreateAndFill(std::max(1, pageSize.Width), std::max(1, pageSize.Height), 0xFFFFFFFF)) return 0;
    Gdiplus::Graphics graphics(canvas.GetGdiplusBitmap());
    for (int mode : {kPageDrawOutput, kPageDrawScreen, kPageDrawThumbnail}) state.Draw(&graphics, 0, 0, scale, mode);
    return 0;
}
