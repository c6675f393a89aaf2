// CDibImageGIF: the GIF codec of the image library. It writes one or many 8-bit (or fewer) images
// as one GIF89a file with a global colour table, loop, graphic control and comment extensions,
// and decodes one chosen frame of a GIF composed over the frames before it.
#pragma once

#include "lumidrafts/imagelib/dib_image.h"

#include <cstdio>
#include <string>

class CDibImageGIF : public CDibImage {
public:
    CDibImageGIF() : CDibImage(DIBIMAGE_FORMAT_GIF) {}

    // Writes the images as one file; the file stays open. The global colour table is the first
    // image's palette. With local tables, images of more than 8 bits are written through an 8-bit
    // copy on their own colours when they have at most 256, else on the standard palette with
    // error diffusion. Without them every image is put on the global table (the nearest entries
    // with error diffusion for colours it lacks); a first image of more than 8 bits then gets the
    // colours of all images as its table when they are at most 256, else the standard palette.
    bool Encode(FILE* file, CDibImage** images, int count, bool localColourTables = false);
    // Decodes frame GetFrame() of the bytes into this image; GetNumFrames() gives the file's count.
    bool Decode(const uint8_t* data, size_t size);

    void SetComment(const char* text);
    const char* GetComment() const { return comment_.c_str(); }
    void SetDisposalMethod(int method) { disposal_ = method; }
    int GetDisposalMethod() const { return disposal_; }
    void SetLoops(int loops) { loops_ = loops; }
    int GetLoops() const { return loops_; }

private:
    std::string comment_;
    int disposal_ = 0;
    int loops_ = 0;
};
