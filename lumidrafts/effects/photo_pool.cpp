/*
 * Holds decoded photos under string ids and hands out pointers that the pool goes on owning. File
 * photos are looked up by path, or by path and frame index, before the decoder runs; pasted,
 * handed-over and blank photos get a numbered id and are new entries each time. A photo is filled
 * first and joins m_photos only if it ended with an image. ReleaseUnused asks the registered users
 * about each photo, so a returned pointer survives that call only if some user reports it.
 */
#include "lumidrafts/effects/photo_pool.h"

#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/image_io.h"

#include <new>

using Gdiplus::Bitmap;

namespace {

// Process-wide, as every tab's pool numbers its pasted and blank photos apart from the others'.
// A number is used up by every attempt, also a failed one.
unsigned long long g_clipboardNumber = 0;  // pasted and handed-over photos
// Counted separately; the id prefixes keep blank:0 and clipboard:0 apart.
unsigned long long g_blankNumber = 0;

}  // namespace

std::string MakeFramePhotoId(const std::string& path, int index) { return path + ":" + IntToString(index); }

// ---- CPhoto ------------------------------------------------------------------------------------

CPhotoPool::CPhoto::~CPhoto() { Reset(); }

// Id, flags and frame count are left alone. Nulling the pointers lets it run again without a
// double delete, as it does when a failed fill is followed by the destructor.
void CPhotoPool::CPhoto::Reset() {
    delete m_image;
    m_image = nullptr;
    delete m_metadata;
    m_metadata = nullptr;
}

// Ownership passes even when this returns false: an invalid image is deleted here with the
// metadata, and metadata that came without an image goes with the photo. The caller must delete
// neither.
bool CPhotoPool::CPhoto::Set(const std::string& id, BitmapEx* image, CImageMetadata* metadata, int frameCount) {
    // What is handed over again must not be freed as the previous contents.
    if (image == m_image) m_image = nullptr;
    if (metadata == m_metadata) m_metadata = nullptr;
    Reset();
    m_clipboard = false;
    m_blank = false;
    m_id = id;
    m_frameCount = frameCount < 1 ? 1 : frameCount;
    m_image = image;
    m_metadata = metadata;
    if (m_image && !m_image->IsValid()) Reset();
    return m_image != nullptr;
}

bool CPhotoPool::CPhoto::LoadClipboard() {
    Reset();
    m_id = "clipboard:" + std::to_string(g_clipboardNumber++);
    m_clipboard = true;
    m_blank = false;
    m_frameCount = 0;
    m_image = new (std::nothrow) BitmapEx();
    if (m_image && !m_image->PasteFromClipboard()) Reset();
    return m_image != nullptr;
}

// The image must not be the one this photo holds already, since Reset would free it before its
// pixels are taken. The number keeps ids distinct when names repeat, as in clipboard:3:name and
// clipboard:4:name.
bool CPhotoPool::CPhoto::SetFromImage(const std::string& name, BitmapEx& image) {
    Reset();
    m_id = "clipboard:" + std::to_string(g_clipboardNumber++) + ":" + name;
    m_clipboard = true;
    m_blank = false;
    m_frameCount = 0;
    m_image = new (std::nothrow) BitmapEx();
    if (!m_image) return false;
    m_image->TakeFrom(image);
    if (!m_image->IsValid()) Reset();
    return m_image != nullptr;
}

bool CPhotoPool::CPhoto::CreateBlank(int width, int height, Gdiplus::ARGB colour) {
    Reset();
    m_id = "blank:" + std::to_string(g_blankNumber++);
    m_clipboard = false;
    m_blank = true;
    m_frameCount = 0;
    m_image = new (std::nothrow) BitmapEx();
    if (m_image && !m_image->CreateFilled(width, height, colour)) Reset();
    return m_image != nullptr;
}

// ---- CPhotoPool --------------------------------------------------------------------------------

CPhotoPool::CPhotoPool(FrameDecoder decoder) : m_decoder(std::move(decoder)) {
    // Calling an empty std::function throws, so m_decoder is never left empty.
    if (!m_decoder) m_decoder = LoadImageFrames;
}

CPhotoPool::~CPhotoPool() {
    // Photos are deleted without asking the users, who must not touch them afterwards. The users
    // themselves are not owned.
    for (CPhoto* photo : m_photos) delete photo;
}

CPhotoPool::CPhoto* CPhotoPool::Find(const std::string& id) const {
    for (CPhoto* photo : m_photos)
        if (photo->GetId() == id) return photo;
    return nullptr;
}

void CPhotoPool::Load(const std::string& path, std::vector<CPhoto*>& photos) {
    // A file with one frame is stored under its bare path, so this hit answers for the whole file.
    if (CPhoto* single = Find(path)) {
        photos.push_back(single);
        return;
    }
    // Frame 0 tells how many frames to expect, and the cache is used only if all are there. With
    // frame 1 of 3 released, the loop stops at one photo and the file is decoded again.
    if (CPhoto* first = Find(MakeFramePhotoId(path, 0))) {
        const int n = first->GetFrameCount();
        std::vector<CPhoto*> cached{first};
        for (int i = 1; i < n; ++i) {
            CPhoto* frame = Find(MakeFramePhotoId(path, i));
            if (!frame) break;
            cached.push_back(frame);
        }
        if (int(cached.size()) == n) {
            photos.insert(photos.end(), cached.begin(), cached.end());
            return;
        }
    }

    std::vector<Bitmap*> frames;
    if (!m_decoder(path, frames)) {
        // A decoder may have appended frames before it failed; they belong to this method.
        for (Bitmap* frame : frames) delete frame;
        return;
    }
    const int n = int(frames.size());
    for (int i = 0; i < n; ++i) {
        const std::string id = n == 1 ? path : MakeFramePhotoId(path, i);
        // A frame still cached wins over its new copy, so cells that hold it go on sharing one
        // photo.
        if (CPhoto* existing = Find(id)) {
            delete frames[i];
            photos.push_back(existing);
            continue;
        }
        auto* image = new (std::nothrow) BitmapEx();
        if (!image) {
            delete frames[i];
            continue;
        }
        // The frame now belongs to the BitmapEx; the failure paths below delete only image.
        image->Attach(frames[i]);
        CImageMetadata* metadata = nullptr;
        if (i == 0 && image->IsValid()) {
            metadata = CreateImageMetadata();
            if (metadata) {
                metadata->ReadFile(path);
                metadata->RemoveThumbnail();
            }
        }
        auto* photo = new (std::nothrow) CPhoto();
        if (!photo) {
            delete image;
            delete metadata;
            continue;
        }
        // A frame without an image is not kept: a cell never gets a photo it cannot draw, and
        // the next load of the file decodes it again.
        if (!photo->Set(id, image, metadata, n)) {
            // Set has already taken image and metadata, so deleting the photo frees them too.
            delete photo;
            continue;
        }
        m_photos.push_back(photo);
        photos.push_back(photo);
    }
}

// Takes the photo over in either case and deletes one that was not filled.
CPhotoPool::CPhoto* CPhotoPool::Add(CPhoto* photo, bool filled) {
    if (!filled) {
        delete photo;
        return nullptr;
    }
    m_photos.push_back(photo);
    return photo;
}

CPhotoPool::CPhoto* CPhotoPool::AddFromClipboard() {
    auto* photo = new (std::nothrow) CPhoto();
    return photo ? Add(photo, photo->LoadClipboard()) : nullptr;
}

CPhotoPool::CPhoto* CPhotoPool::AddImage(const std::string& name, BitmapEx& image) {
    auto* photo = new (std::nothrow) CPhoto();
    return photo ? Add(photo, photo->SetFromImage(name, image)) : nullptr;
}

CPhotoPool::CPhoto* CPhotoPool::AddBlank(int width, int height, Gdiplus::ARGB colour) {
    auto* photo = new (std::nothrow) CPhoto();
    return photo ? Add(photo, photo->CreateBlank(width, height, colour)) : nullptr;
}

// Kept as a plain pointer and not removed again, so a user must outlive the last IsInUse or
// ReleaseUnused call.
void CPhotoPool::AddUser(CUser* user) { m_users.push_back(user); }

bool CPhotoPool::IsInUse(CPhoto* photo) const {
    for (CUser* user : m_users)
        if (user->UsesPhoto(photo)) return true;
    return false;
}

// With no users registered this empties the pool. While UsesPhoto is being called, m_photos holds
// only the photos kept so far.
void CPhotoPool::ReleaseUnused() {
    std::vector<CPhoto*> old;
    old.swap(m_photos);
    for (CPhoto* photo : old) {
        if (IsInUse(photo)) m_photos.push_back(photo);
        else delete photo;
    }
}
