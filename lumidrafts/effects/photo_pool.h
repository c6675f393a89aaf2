// CPhotoPool: the decoded photos one tab lays out in its cells, each decoded once and shared by
// every cell that shows it; photos no user shows any more are freed on request.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"

#include <functional>
#include <string>
#include <vector>

class BitmapEx;
class CImageMetadata;

// The id of frame index of a file with several frames: path, ":", index in decimal.
std::string MakeFramePhotoId(const std::string& path, int index);

class CPhotoPool {
public:
    // One cached photo; it owns its image and metadata.
    class CPhoto {
    public:
        CPhoto() = default;
        virtual ~CPhoto();
        CPhoto(const CPhoto&) = delete;
        CPhoto& operator=(const CPhoto&) = delete;

        // Each of these first lets go of the previous image and metadata; true when the photo
        // ends with an image.
        // A file photo: takes the image and metadata over; an image given but not valid is
        // deleted with the metadata.
        bool Set(const std::string& id, BitmapEx* image, CImageMetadata* metadata, int frameCount);
        bool LoadClipboard();
        // Takes the pixels of the given image over; it is left empty.
        bool SetFromImage(const std::string& name, BitmapEx& image);
        bool CreateBlank(int width, int height, Gdiplus::ARGB colour);

        const std::string& GetId() const { return m_id; }
        bool IsClipboard() const { return m_clipboard; }
        bool IsBlank() const { return m_blank; }
        // At least 1 for file photos, 0 for the others.
        int GetFrameCount() const { return m_frameCount; }
        BitmapEx* GetImage() const { return m_image; }
        // Only on the first frame of a file photo.
        CImageMetadata* GetMetadata() const { return m_metadata; }

    private:
        void Reset();

        std::string m_id;
        bool m_clipboard = false;
        bool m_blank = false;
        int m_frameCount = 0;
        BitmapEx* m_image = nullptr;
        CImageMetadata* m_metadata = nullptr;
    };

    // A holder of pooled photos (a preview control): ReleaseUnused keeps what it still shows.
    class CUser {
    public:
        virtual bool UsesPhoto(CPhoto* photo) = 0;

    protected:
        ~CUser() = default;
    };

    // Appends one new 32-bit ARGB bitmap per frame of the file; false when it cannot decode it.
    using FrameDecoder = std::function<bool(const std::string& path, std::vector<Gdiplus::Bitmap*>& frames)>;

    // The decoder is the image loader's unless one is given.
    explicit CPhotoPool(FrameDecoder decoder = nullptr);
    virtual ~CPhotoPool();
    CPhotoPool(const CPhotoPool&) = delete;
    CPhotoPool& operator=(const CPhotoPool&) = delete;

    CPhoto* Find(const std::string& id) const;
    // Appends the file's photos in frame order, decoding and caching what is not cached yet;
    // frames without an image are neither cached nor appended, and a file that cannot be decoded
    // appends nothing.
    void Load(const std::string& path, std::vector<CPhoto*>& photos);
    // The new photo, or null (the pool unchanged) when there is no image to add.
    CPhoto* AddFromClipboard();
    CPhoto* AddImage(const std::string& name, BitmapEx& image);
    CPhoto* AddBlank(int width, int height, Gdiplus::ARGB colour);

    void AddUser(CUser* user);
    bool IsInUse(CPhoto* photo) const;
    // Frees every photo no user uses; the kept ones stay in their order.
    void ReleaseUnused();

    const std::vector<CPhoto*>& GetPhotos() const { return m_photos; }

private:
    CPhoto* Add(CPhoto* photo, bool filled);

    FrameDecoder m_decoder;
    std::vector<CPhoto*> m_photos;
    std::vector<CUser*> m_users;
};
