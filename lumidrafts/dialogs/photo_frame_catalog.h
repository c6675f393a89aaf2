// The frame list as the frame favourites see it: the catalog the favourites check names
// against, over CPhotoFrameList.
#pragma once

#include "lumidrafts/browser/frame_favorite.h"

class CPhotoFrameCatalog : public CFrameCatalog {
public:
    int GetCount() override;
    std::string GetName(int index) override;
    std::string GetTitle(int index) override;
    int FindFrame(const std::string& name) override;
    const BitmapEx* GetThumbnail(int index) override;
};

// Installs the frame list's catalog for the favourites unless one is installed already.
void InstallPhotoFrameCatalog();
