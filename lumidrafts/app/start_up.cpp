/*
 * Links the buttons' bitmap loading to the program's resources and registers the exit's metadata
 * shutdown. The BitmapEx in the loader is temporary; the caller gets a separate GDI bitmap made
 * from it.
 */
#include "lumidrafts/app/start_up.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/published_buttons.h"

HBITMAP LoadProgramBitmap(UINT id) {
    BitmapEx bitmap;
    if (!bitmap.LoadBitmapResource(static_cast<uint16_t>(id))) return nullptr;
    return bitmap.CreateHBITMAP();
}

void InstallStartUpServices() {
    AfxSetBitmapResourceLoader(LoadProgramBitmap);
    // Registers itself; the clean-up registry frees it after the call.
    new CCleanUpFunctionAutoDelete(3, ShutDownImageMetadata);
}
