/*
 * Answers the favourites' questions about frames by passing each one on to the shared
 * CPhotoFrameList, which is looked up anew on every call; the catalog object holds no data of its
 * own.
 */
#include "lumidrafts/dialogs/photo_frame_catalog.h"

#include "lumidrafts/canvas/photo_frame_list.h"

namespace {

// Waits for the list's loader like every other caller; null only when the list is not there.
CPhotoFrameList* List() { return CPhotoFrameList::GetInstance(true); }

bool InList(CPhotoFrameList* list, int index) { return list && index >= 0 && index < list->GetCount(); }

}  // namespace

int CPhotoFrameCatalog::GetCount() {
    CPhotoFrameList* list = List();
    return list ? list->GetCount() : 0;
}

std::string CPhotoFrameCatalog::GetName(int index) {
    CPhotoFrameList* list = List();
    return InList(list, index) ? list->GetFrame(index)->GetIniName() : std::string();
}

std::string CPhotoFrameCatalog::GetTitle(int index) {
    CPhotoFrameList* list = List();
    return InList(list, index) ? list->GetFrame(index)->GetTitle() : std::string();
}

int CPhotoFrameCatalog::FindFrame(const std::string& name) {
    CPhotoFrameList* list = List();
    return list ? list->FindFrame(name) : 0;
}

// Null stands for an index outside the list as well as for a thumbnail that is not valid.
const BitmapEx* CPhotoFrameCatalog::GetThumbnail(int index) {
    CPhotoFrameList* list = List();
    if (!InList(list, index)) return nullptr;
    const BitmapEx& thumbnail = list->GetFrame(index)->GetThumbnail();
    return thumbnail.IsValid() ? &thumbnail : nullptr;
}

void InstallPhotoFrameCatalog() {
    // The address handed over must stay good after this function returns, hence the static.
    static CPhotoFrameCatalog catalog;
    if (CFrameFavorite::GetFrameCatalog() == nullptr) CFrameFavorite::SetFrameCatalog(&catalog);
}
